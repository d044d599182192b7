import QtQuick
import QtQuick.Controls
import Tavrin.Ui

// A small outlined button for actions inside lists and sheets: 保留, 移除, 添加文件夹…, 关闭.
AbstractButton {
    id: control

    // Named by hand: Qt 6.4 names no AbstractButton after its text, and a screen reader
    // does not find one without a name.
    Accessible.name: text
    // Hidden, it is not there for a screen reader either.
    Accessible.ignored: !visible
    leftPadding: 10
    rightPadding: 10
    topPadding: 3
    bottomPadding: 3
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    contentItem: Txt {
        text: control.text
        labelsControl: true
        size: 11
        opacity: control.enabled ? 1 : 0.4
    }
    background: Rectangle {
        radius: height / 2
        color: control.down ? Theme.quaternary : "transparent"
        border.width: 1
        border.color: Theme.separator
        opacity: control.enabled ? 1 : 0.5
    }
    FocusRing {
        controlRadius: parent.height / 2
    }
}
