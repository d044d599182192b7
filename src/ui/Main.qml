import QtQuick
import QtQuick.Controls

// The one window: as wide as the content view and as high as its content, and neither
// larger nor smaller, since the layout is fixed.
ApplicationWindow {
    id: window
    readonly property alias view: content

    title: "Tavrin"
    visible: true
    color: Theme.window
    width: content.implicitWidth
    height: content.implicitHeight
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
           | Qt.WindowMinimizeButtonHint | Qt.WindowCloseButtonHint

    ContentView {
        id: content
        anchors.fill: parent
    }
}
