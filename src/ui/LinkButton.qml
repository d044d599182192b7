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
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    contentItem: Txt {
        text: control.text
        size: control.size
        font.underline: true
        color: Theme.secondary
    }
    FocusRing {
        controlRadius: 2
    }
}
