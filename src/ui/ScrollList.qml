import QtQuick
import QtQuick.Controls

// A list inside a sheet: as high as its rows up to maxHeight, then it scrolls, clipped and
// stopping at its ends, with a scroll bar a screen reader can name.
ListView {
    property real maxHeight: 320

    implicitHeight: Math.min(contentHeight, maxHeight)
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: RangeScrollBar {
        Accessible.name: qsTr("滚动列表")
    }
}
