import QtQuick
import QtQuick.Layouts
import Tavrin.Ui

// What one category would remove now, largest first: each item's path, size and age, and a
// 保留 button that puts it on the keep list and takes it out of the preview at once; past
// the list's bound, a last line counts the items it leaves out.
Sheet {
    id: sheet
    objectName: "itemsView"
    required property Model m
    property string key
    property string name
    readonly property var bytes: m.preview.freeable[key]

    title: qsTr("%1 · 将删除的内容").arg(name)
    // Closed, it lists nothing, so scans that land meanwhile do not refill it.
    onClosed: m.preview.showItems("")

    // Lists the items of the category `entry` ({key, title}), opened from `from`.
    function showFor(entry, from) {
        key = entry.key;
        name = entry.title;
        m.preview.showItems(key);
        itemsList.currentIndex = 0;
        show(from);
    }

    Txt {
        objectName: "itemsSummary"
        Layout.fillWidth: true
        size: 11
        color: Theme.secondary
        text: sheet.bytes === undefined ? qsTr("正在计算…")
                                        : qsTr("%n 项 · 可释放 %1", "", sheet.m.preview.itemCount)
                                          .arg(sheet.m.fmt(sheet.bytes))
    }
    ButtonList {
        id: itemsList
        objectName: "itemsList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        model: sheet.m.preview.items
        delegate: ButtonRow {
            id: itemRow
            required property string path
            required property string sizeText
            required property string ageText
            required property bool partial
            required property bool keepable
            button: keepButton

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Txt {
                    objectName: "itemPath"
                    Layout.fillWidth: true
                    text: itemRow.path
                    size: 11
                    elide: Text.ElideMiddle
                }
                Txt {
                    objectName: "itemFacts"
                    Layout.fillWidth: true
                    text: itemRow.partial ? qsTr("%1 · %2 · 其中一部分会留下").arg(itemRow.sizeText).arg(itemRow.ageText)
                                         : itemRow.sizeText + " · " + itemRow.ageText
                    size: 10
                    color: Theme.secondary
                }
            }
            RowButton {
                id: keepButton
                objectName: "keepButton"
                list: itemsList
                row: itemRow.index
                text: qsTr("保留")
                enabled: itemRow.keepable
                Accessible.name: qsTr("保留 %1").arg(itemRow.path)
                Accessible.description: itemRow.keepable ? qsTr("加入不清理的位置，以后不再删除")
                                                          : qsTr("名称不是有效的 UTF-8，无法加入不清理的位置")
                onClicked: itemsList.actOnRow(itemRow.index, this,
                                              () => sheet.m.preview.keepItem(itemRow.index))
            }
        }
    }
    Txt {
        objectName: "itemsMore"
        Layout.fillWidth: true
        visible: text !== ""
        text: sheet.m.preview.moreText
        size: 11
        color: Theme.secondary
    }
    Txt {
        objectName: "noItems"
        visible: itemsList.count === 0 && sheet.bytes !== undefined
        text: qsTr("现在没有要删除的内容")
        size: 11
        color: Theme.secondary
    }
}
