import QtQuick
import QtQuick.Controls

// A vertical scroll bar that a screen reader reads as a range: where the view stands, from
// its top (0) to its bottom (1 less the share in view). Qt Quick reads a range through
// properties of these names, which a scroll bar lacks by itself. While there is nothing to
// scroll, hidden or not, it is not there for a screen reader either.
ScrollBar {
    readonly property real value: position
    readonly property real minimumValue: 0
    readonly property real maximumValue: 1 - size

    Accessible.ignored: !visible || !(size > 0 && size < 1)
}
