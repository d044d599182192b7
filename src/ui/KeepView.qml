import QtQuick
import QtQuick.Layouts
import Tavrin.Ui

// The keep list: the places no clean removes, each with a button that takes it off the
// list, and a folder added through the platform's folder dialog.
Sheet {
    id: sheet
    objectName: "keepView"
    required property Model m
    // The folder dialog, once a folder has been asked for.
    readonly property alias picker: folderPicker.made

    title: qsTr("不清理的位置")

    Txt {
        Layout.fillWidth: true
        text: qsTr("这些位置和它们里面的一切，任何清理都不会删除。")
        size: 11
        color: Theme.secondary
        wrapMode: Text.Wrap
    }
    ButtonList {
        id: keptList
        objectName: "keepList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        model: sheet.m.keep.paths
        delegate: ButtonRow {
            id: keptRow
            required property string modelData
            button: removeButton

            Txt {
                objectName: "keptPath"
                Layout.fillWidth: true
                text: keptRow.modelData
                size: 11
                elide: Text.ElideMiddle
            }
            RowButton {
                id: removeButton
                objectName: "removeKeep"
                list: keptList
                row: keptRow.index
                text: qsTr("移除")
                Accessible.name: qsTr("移除 %1").arg(keptRow.modelData)
                Accessible.description: qsTr("移出不清理的位置，以后按规则清理")
                onClicked: keptList.actOnRow(keptRow.index, this, () => {
                    sheet.m.keep.remove(keptRow.index);
                    return true;
                })
            }
        }
    }
    Txt {
        objectName: "noKept"
        Layout.fillWidth: true
        visible: keptList.count === 0
        text: qsTr("还没有。可以在清理范围某一类的列表里点「保留」，或在这里添加文件夹。")
        size: 11
        color: Theme.secondary
        wrapMode: Text.Wrap
    }
    SmallButton {
        objectName: "addKeep"
        text: qsTr("添加文件夹…")
        onClicked: folderPicker.get().open()
    }
    OnDemand {
        id: folderPicker
        holder: sheet
        source: "FolderPicker.qml"
        properties: ({ m: sheet.m })
    }
}
