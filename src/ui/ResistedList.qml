import QtQuick
import QtQuick.Layouts
import Tavrin.Ui

// What the window's last clean could not remove, each with the reason.
Sheet {
    id: sheet
    objectName: "resistedView"
    required property Model m
    readonly property int unlisted: m.cleaning.resistedCount - m.cleaning.resisted.length

    title: qsTr("未能删除 %n 项", "", m.cleaning.resistedCount)

    ScrollList {
        id: entries
        objectName: "resistedList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        // One stop of the Tab key; Up and Down go along the entries.
        activeFocusOnTab: true
        Accessible.role: Accessible.List
        Accessible.name: sheet.title
        model: sheet.m.cleaning.resisted
        onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
        highlight: Rectangle {
            color: Theme.quaternary
            radius: 4
            visible: entries.activeFocus
        }
        delegate: ColumnLayout {
            id: entry
            required property var modelData
            width: ListView.view.width
            spacing: 1
            Txt {
                objectName: "resistedPath"
                Layout.fillWidth: true
                Layout.rightMargin: 12
                text: entry.modelData.path
                size: 11
                elide: Text.ElideMiddle
            }
            Txt {
                objectName: "resistedReason"
                Layout.bottomMargin: 6
                text: entry.modelData.reason
                size: 10
                color: Theme.secondary
            }
        }
    }
    Txt {
        objectName: "unlisted"
        visible: sheet.unlisted > 0
        text: qsTr("另有 %n 项未列出", "", sheet.unlisted)
        size: 11
        color: Theme.secondary
    }
}
