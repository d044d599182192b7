import QtQuick
import QtQuick.Controls

// The one window: as wide as the content view and as high as its content, and neither
// larger nor smaller, since the layout is fixed. On a screen too low for it, the window
// takes the height the screen leaves for windows, less the window manager's frame, and its
// content scrolls: by wheel or touchpad, by keys, and to whatever control the keyboard
// moves to.
ApplicationWindow {
    id: window
    readonly property alias view: content
    // The height the screen leaves for windows, panels and docks taken off. The available
    // height spans all screens, so this screen's own height caps it.
    property int availableHeight: Math.min(Screen.desktopAvailableHeight, Screen.height)
    // What the window manager's frame adds above and below the window, which has to fit on
    // the screen too; told by the program once the frame is known (window_frame.cpp).
    property int frameHeight: 0
    readonly property int roomHeight: availableHeight - frameHeight
    readonly property bool scrolls: content.implicitHeight > roomHeight
    readonly property int fitHeight: Math.min(content.implicitHeight, roomHeight)

    title: "Tavrin"
    visible: true
    color: Theme.window
    width: content.implicitWidth
    height: fitHeight
    minimumWidth: width
    maximumWidth: width
    // While it scrolls it may be made lower, so a window manager can fit its frame in too.
    minimumHeight: scrolls ? Math.min(320, fitHeight) : fitHeight
    maximumHeight: fitHeight
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
           | Qt.WindowMinimizeButtonHint | Qt.WindowCloseButtonHint

    Flickable {
        id: scroller
        objectName: "scroller"
        readonly property real line: 40

        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        // Holds the focus until a control takes it, so the keys below work from the start.
        focus: true

        ScrollBar.vertical: RangeScrollBar {
            objectName: "scrollBar"
            // Always in sight while there is more to see, never when there is not.
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            Accessible.name: qsTr("滚动窗口内容")
        }

        ContentView {
            id: content
            width: scroller.width
            height: implicitHeight
        }

        function scrollTo(y) {
            contentY = Math.max(0, Math.min(y, contentHeight - height));
        }

        // Moves the content as little as brings `item` wholly into view, with a line of room.
        function reveal(item) {
            let inside = item;
            while (inside && inside !== content)
                inside = inside.parent;
            if (!inside)
                return;
            const box = item.mapToItem(content, 0, 0, item.width, item.height);
            if (box.y < contentY)
                scrollTo(box.y - line / 2);
            else if (box.y + box.height > contentY + height)
                scrollTo(box.y + box.height + line / 2 - height);
        }

        // The keys that no control takes scroll the content.
        Keys.onPressed: event => {
            switch (event.key) {
            case Qt.Key_Down: scrollTo(contentY + line); break;
            case Qt.Key_Up: scrollTo(contentY - line); break;
            case Qt.Key_PageDown: scrollTo(contentY + height - line); break;
            case Qt.Key_PageUp: scrollTo(contentY - height + line); break;
            case Qt.Key_End: scrollTo(contentHeight); break;
            case Qt.Key_Home: scrollTo(0); break;
            default: return;
            }
            event.accepted = true;
        }
    }

    onActiveFocusItemChanged: if (activeFocusItem) scroller.reveal(activeFocusItem)
}
