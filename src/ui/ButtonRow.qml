import QtQuick
import QtQuick.Layouts

// The frame of one row of a ButtonList: what the row holds, laid out in one line that ends
// with the row's RowButton, which the row names in `button`.
Item {
    required property int index
    property Item button
    default property alias content: line.data

    width: ListView.view.width
    implicitHeight: line.implicitHeight + 10

    RowLayout {
        id: line
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
}
