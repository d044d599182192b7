import QtQuick
import Tavrin.Ui
import QtQuick.Layouts

// The cleaning scope: one row per category, each with a switch that takes the category
// out of every later clean. A flip is the one place where the scope is saved. Each row also
// shows what its category would free now and opens the list of it; the keep list opens
// beside the title.
ColumnLayout {
    id: section
    required property Model m
    readonly property var entries: m.catKeys()

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        Txt {
            Layout.fillWidth: true
            text: qsTr("清理范围（都会清，可单独关掉）")
            size: 13
            font.bold: true
        }
        LinkButton {
            objectName: "keepLink"
            text: qsTr("不清理的位置")
            onClicked: keepView.get().show(this)
        }
    }
    OnDemand {
        id: keepView
        holder: section
        source: "KeepView.qml"
        properties: ({ m: section.m })
    }
    OnDemand {
        id: itemsView
        holder: section
        source: "PreviewList.qml"
        properties: ({ m: section.m })
    }

    Card {
        objectName: "catsList"
        Layout.fillWidth: true
        inset: 0

        Repeater {
            id: rows
            model: section.entries
            delegate: ColumnLayout {
                id: entry
                required property var modelData
                required property int index
                objectName: "cat_" + modelData.key
                Layout.fillWidth: true
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.topMargin: 7
                    Layout.bottomMargin: 7
                    spacing: 10
                    Item {
                        implicitWidth: 20
                        implicitHeight: symbol.implicitHeight
                        Glyph {
                            id: symbol
                            anchors.centerIn: parent
                            name: entry.modelData.icon
                            size: 12
                            color: Theme.secondary
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Txt {
                                Layout.fillWidth: true
                                text: entry.modelData.title
                                size: 12
                            }
                            CatSize {
                                m: section.m
                                key: entry.modelData.key
                                title: entry.modelData.title
                                onClicked: itemsView.get().showFor(entry.modelData, this)
                            }
                        }
                        Txt {
                            objectName: "catSub"
                            Layout.fillWidth: true
                            text: entry.modelData.sub
                            size: 10
                            color: Theme.secondary
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                    }
                    Toggle {
                        objectName: "catSwitch"
                        compact: true
                        Accessible.name: entry.modelData.title
                        Accessible.description: entry.modelData.sub
                        // Read again whenever the selection changes.
                        checked: section.m.settings.cats, section.m.settings.catOn(entry.modelData.key)
                        onToggled: {
                            section.m.settings.setCat(entry.modelData.key, checked);
                            section.m.settings.save();
                        }
                    }
                }
                Rectangle {
                    objectName: "divider"
                    visible: entry.index < rows.count - 1
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.separator
                    opacity: 0.35
                }
            }
        }
    }
}
