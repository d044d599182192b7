import QtQuick
import QtQuick.Layouts
import Tavrin.Ui

// One switchable card: a header row with symbol, title, subtitle and switch, and below it
// the card's own controls, shown only while the switch is on.
Card {
    id: card
    property string icon
    property string title
    property string sub
    property bool on
    property color accent: Theme.accent
    // A user flip of the switch; the owner writes the new value to the model.
    signal switched(bool value)
    default property alias extra: extraColumn.data

    Layout.fillWidth: true
    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Item {
            implicitWidth: 22
            implicitHeight: symbol.implicitHeight
            Glyph {
                id: symbol
                anchors.centerIn: parent
                name: card.icon
                size: 15
                color: card.accent
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Txt {
                Layout.fillWidth: true
                text: card.title
                size: 13
                font.bold: true
            }
            Txt {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: card.sub
                size: 11
                color: Theme.secondary
            }
        }
        Toggle {
            objectName: "switch"
            Accessible.name: card.title
            Accessible.description: card.sub
            checked: card.on
            onToggled: card.switched(checked)
        }
    }

    ColumnLayout {
        id: extraColumn
        objectName: "extra"
        Layout.fillWidth: true
        visible: card.on
        spacing: 0
    }
}
