import QtQuick
import QtQuick.Controls
import Tavrin.Ui

// Underlined text that does something when clicked: the header's 检查更新, and the links
// that open a sheet.
AbstractButton {
    id: control
    property real size: 11

    // Named by hand: Qt 6.4 names no AbstractButton after its text, and a screen reader
    // does not find one without a name.
    Accessible.name: text
    // Hidden, it is not there for a screen reader either.
    Accessible.ignored: !visible
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    contentItem: Txt {
        text: control.text
        labelsControl: true
        size: control.size
        font.underline: true
        color: Theme.secondary
    }
    FocusRing {
        controlRadius: 2
    }
}
