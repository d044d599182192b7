import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrin.Ui

// On a category's row: what the category would free now, as the last scan found it, with
// a turning ring while a scan runs. It opens the list of what would go.
AbstractButton {
    id: control
    required property Model m
    required property string key
    required property string title
    readonly property var bytes: m.preview.freeable[key]
    readonly property string amount: bytes === undefined ? qsTr("正在计算…") : qsTr("可释放 %1").arg(m.fmt(bytes))

    objectName: "catSize"
    Accessible.name: qsTr("%1：%2").arg(title).arg(amount)
    Accessible.description: qsTr("查看会删除的内容")
    // Hidden, it is not there for a screen reader either.
    Accessible.ignored: !visible
    leftPadding: 6
    rightPadding: 6
    // No taller than the title beside it, so the row keeps its height.
    topPadding: 0
    bottomPadding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: RowLayout {
        spacing: 4
        Spinner {
            objectName: "sizeSpinner"
            visible: control.m.preview.scanning
            Layout.preferredWidth: 10
            Layout.preferredHeight: 10
            color: Theme.secondary
        }
        Txt {
            objectName: "sizeText"
            text: control.amount
            labelsControl: true
            size: 11
            color: Theme.secondary
        }
        Txt {
            text: "›"
            labelsControl: true
            size: 12
            color: Theme.secondary
        }
    }
    background: Rectangle {
        radius: 4
        color: control.down ? Theme.quaternary : "transparent"
    }
    FocusRing {
        controlRadius: 4
    }
}
