import QtQuick
import QtQuick.Layouts

// The look shared by the window's cards: a filled rounded rectangle with a thin outline
// drawn inside its edge, and the content inset from it.
Item {
    id: card
    property real radius: 12
    property real outlineOpacity: 0.45
    property real inset: 14
    property alias spacing: column.spacing
    default property alias content: column.data

    implicitWidth: column.implicitWidth + 2 * inset
    implicitHeight: column.implicitHeight + 2 * inset

    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: Theme.controlBackground
    }
    ColumnLayout {
        id: column
        x: card.inset
        y: card.inset
        width: card.width - 2 * card.inset
        spacing: 0
    }
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.separator
        opacity: card.outlineOpacity
    }
}
