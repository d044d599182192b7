import QtQuick
import QtQuick.Controls

// A switch without a visible label: a capsule track with a round knob, in the palette's
// highlight colour when on. `compact` gives the smaller size used in lists. Having no label,
// it takes its accessible name from its owner, which names it after its row.
Switch {
    id: control
    property bool compact: false
    readonly property real trackWidth: compact ? 26 : 32
    readonly property real trackHeight: compact ? 15 : 18

    padding: 0
    spacing: 0
    implicitWidth: trackWidth
    implicitHeight: trackHeight
    contentItem: Item {}
    // Hidden, it is not there for a screen reader either.
    Accessible.ignored: !visible

    indicator: Rectangle {
        implicitWidth: control.trackWidth
        implicitHeight: control.trackHeight
        x: control.leftPadding
        y: (control.height - height) / 2
        radius: height / 2
        color: control.checked ? Theme.palette.highlight : Theme.quaternary
        border.width: control.checked ? 0 : 1
        border.color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.08)
        opacity: control.enabled ? 1 : 0.5

        Rectangle {
            readonly property real inset: 1.5
            width: parent.height - 2 * inset
            height: width
            radius: width / 2
            y: inset
            x: control.checked ? parent.width - width - inset : inset
            color: "white"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.15)
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }

    FocusRing {
        controlRadius: control.trackHeight / 2
    }
}
