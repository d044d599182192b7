import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrin.Ui

// A small view over the window: a titled card with a close button, closed by Esc or a click
// beside it too. The control that opened it has the focus again when it closes.
Popup {
    id: sheet
    property string title
    default property alias content: body.data
    property Item opener: null
    property bool openerHadRing: false

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, parent ? parent.width - 32 : 480)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    modal: true
    focus: true
    padding: 16

    // Opens the sheet on behalf of `from`, which has the focus back afterwards.
    function show(from) {
        opener = from || null;
        openerHadRing = !!from && from.visualFocus === true;
        open();
        closeButton.forceActiveFocus(openerHadRing ? Qt.TabFocusReason : Qt.OtherFocusReason);
    }

    onClosed: {
        if (opener)
            opener.forceActiveFocus(openerHadRing ? Qt.TabFocusReason : Qt.OtherFocusReason);
        opener = null;
    }

    background: Rectangle {
        radius: 12
        color: Theme.window
        border.width: 1
        border.color: Theme.separator
    }

    // The item that holds the sheet is the dialog a screen reader finds; it is named here,
    // where the sheet's content has been placed in it.
    Component.onCompleted: contentItem.parent.Accessible.name = Qt.binding(() => sheet.title)

    contentItem: ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Txt {
                objectName: "sheetTitle"
                Layout.fillWidth: true
                text: sheet.title
                size: 13
                font.bold: true
                elide: Text.ElideRight
            }
            SmallButton {
                id: closeButton
                objectName: "closeButton"
                text: qsTr("关闭")
                onClicked: sheet.close()
            }
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8
        }
    }
}
