import QtQuick
import QtQuick.Controls
import Tavrin.Ui

// Text that opens something, underlined like the header's 检查更新 link.
AbstractButton {
    id: control
    property real size: 11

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
