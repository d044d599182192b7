import QtQuick

// Where the keyboard is: a ring just outside a control while it has focus from the keyboard
// (not after a click). Made a child of the control, it lies outside the control's edge, so
// nothing in the layout moves.
Rectangle {
    // The control's own corner radius, so the ring follows its outline.
    property real controlRadius: 0
    readonly property real gap: 2

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -(gap + border.width)
    radius: controlRadius + gap + border.width
    color: "transparent"
    border.width: 2
    border.color: Theme.focus
    visible: parent.visualFocus
}
