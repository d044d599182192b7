import QtQuick
import Tavrin.Ui

// A small indeterminate busy indicator: an open ring that turns.
Item {
    id: spinner
    property color color: "white"
    implicitWidth: 16
    implicitHeight: 16

    Glyph {
        id: ring
        anchors.fill: parent
        name: "ring"
        color: spinner.color
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
