import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin.Ui
import TavrinTest

// The preview in the window: what each row would free, the list of one category's items
// with its 保留 buttons, the keep list view, and the footer's report of what a clean left
// behind. Each test starts from a fresh user (init) and takes its files away (cleanup).
Item {
    id: stage
    width: 600
    height: 1300

TestCase {
    id: testCase
    name: "Preview"
    when: windowShown

    readonly property int patience: 30000  // a hang guard, not a measured time
    property var view

    Component { id: viewComponent; ContentView {} }
    Component { id: windowComponent; Main {} }

    function init() { world.reset() }
    function cleanup() { ScratchFiles.clear() }

    // A view whose update check and first scan have ended.
    function open() {
        view = createTemporaryObject(viewComponent, stage);
        verify(view);
        tryCompare(view.m.update, "checking", false, patience);
        tryCompare(view.m.preview, "scanning", false, patience);
        return view;
    }

    // The real window, on a screen high enough for all of it unless `properties` say
    // otherwise, once its first scan has ended and it has the keyboard.
    function openWindow(properties) {
        const win = createTemporaryObject(windowComponent, testCase,
                                          Object.assign({ availableHeight: 2000 }, properties || {}));
        verify(win);
        view = win.view;
        tryCompare(view.m.update, "checking", false, patience);
        tryCompare(view.m.preview, "scanning", false, patience);
        win.requestActivate();
        tryVerify(() => win.active, patience);
        return win;
    }

    function part(name, under) {
        const item = findChild(under || view, name);
        verify(item, "no " + name);
        return item;
    }
    function row(key) { return part("cat_" + key); }
    function sizeText(key) { return part("sizeText", row(key)).text; }
    function freeing(bytes) { return "可释放 " + view.m.fmt(bytes); }
    // The delegate of `index` in `list`, scrolled into view once the sheet's layout has
    // given the list its height.
    function listRow(list, index) {
        tryVerify(() => list.height > 0, patience);
        list.positionViewAtIndex(index, ListView.Contain);
        const item = list.itemAtIndex(index);
        verify(item, "no row " + index);
        return item;
    }

    function test_rowsShowWhatEachCategoryWouldFree() {
        ScratchFiles.oldFile("Library/Caches/blob", 4096);
        ScratchFiles.oldFile(".Trash/old-thing", 8192);
        world.set("cats", { caches: true, logs: true, trash: false, temp: true, xcode: true,
                            updates: true, downloads: true });
        view = createTemporaryObject(viewComponent, stage);
        // Until the first scan lands, the rows say they are counting.
        compare(sizeText("caches"), "正在计算…");
        verify(part("sizeSpinner", row("caches")).visible);
        tryCompare(view.m.preview, "scanning", false, patience);

        const expected = { caches: 4096, logs: 0, trash: 8192, temp: 0, xcode: 0, updates: 0, downloads: 0 };
        for (const key in expected) {
            compare(sizeText(key), freeing(expected[key]), key);  // a switched-off one too
            verify(!part("sizeSpinner", row(key)).visible, key);
        }
        // A new scan shows it runs, with the last figures meanwhile.
        view.m.preview.scan();
        verify(part("sizeSpinner", row("caches")).visible);
        compare(sizeText("caches"), freeing(4096));
        tryCompare(view.m.preview, "scanning", false, patience);
        verify(!part("sizeSpinner", row("caches")).visible);
        tryCompare(view.m.update, "checking", false, patience);
    }

    function test_keepingAnItemTakesItOutAndStoresIt() {
        const small = ScratchFiles.oldFile("Library/Caches/small", 100);
        const big = ScratchFiles.oldFile("Library/Caches/big", 8000);
        open();
        compare(sizeText("caches"), freeing(8100));
        mouseClick(part("catSize", row("caches")));
        const sheet = part("itemsView");
        verify(sheet.visible);
        compare(part("sheetTitle", sheet).text, view.m.catKeys()[0].title + " · 将删除的内容");
        const list = part("itemsList", sheet);
        compare(list.count, 2);
        compare(part("itemPath", listRow(list, 0)).text, big);  // largest first
        compare(part("itemFacts", listRow(list, 0)).text, view.m.fmt(8000) + " · 30 天前");
        compare(part("itemPath", listRow(list, 1)).text, small);
        verify(!part("itemsMore", sheet).visible);  // every item listed

        mouseClick(listRow(list, 0).button);
        // At once: out of the list and off the row, and on the stored keep list.
        compare(list.count, 1);
        compare(part("itemPath", listRow(list, 0)).text, small);
        compare(sizeText("caches"), freeing(100));
        compare(world.stored("keep"), [big]);
        // The scan that follows agrees.
        tryCompare(view.m.preview, "scanning", false, patience);
        compare(list.count, 1);
        compare(sizeText("caches"), freeing(100));
        compare(part("itemsSummary", sheet).text, "1 项 · " + freeing(100));
    }

    function test_aLongListCountsWhatItLeavesOut() {
        world.listUpTo(2);
        ScratchFiles.oldFile("Library/Caches/small", 100);
        ScratchFiles.oldFile("Library/Caches/middle", 200);
        const big = ScratchFiles.oldFile("Library/Caches/big", 8000);
        ScratchFiles.oldFile("Library/Caches/large", 4000);
        open();
        compare(sizeText("caches"), freeing(12300));  // every item counted
        mouseClick(part("catSize", row("caches")));
        const sheet = part("itemsView");
        const list = part("itemsList", sheet);
        compare(list.count, 2);
        compare(part("itemPath", listRow(list, 0)).text, big);
        compare(part("itemsSummary", sheet).text, "4 项 · " + freeing(12300));
        const more = part("itemsMore", sheet);
        verify(more.visible);
        compare(more.text, "及另外 2 项，共 " + view.m.fmt(300));
        verify(!part("noItems", sheet).visible);
        // Keeping one of the listed takes it off at once; the next scan lists the next.
        mouseClick(listRow(list, 0).button);
        compare(list.count, 1);
        compare(sizeText("caches"), freeing(4300));
        tryCompare(view.m.preview, "scanning", false, patience);
        compare(list.count, 2);
        compare(more.text, "及另外 1 项，共 " + view.m.fmt(100));
        compare(part("itemsSummary", sheet).text, "3 项 · " + freeing(4300));
    }

    function test_theListByKeyboard() {
        const small = ScratchFiles.oldFile("Library/Caches/small", 100);
        ScratchFiles.oldFile("Library/Caches/big", 8000);
        const win = openWindow();
        const size = part("catSize", row("caches"));
        size.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Space);
        const sheet = part("itemsView");
        verify(sheet.visible);
        compare(win.activeFocusItem, part("closeButton", sheet));
        const list = part("itemsList", sheet);
        // A screen reader finds every control of the sheet by a name of its own.
        const found = world.accessibleControls(sheet.contentItem);
        for (const control of found)
            verify(control.name !== "", "no name for " + control.item);
        const keepFirst = found.find(c => c.item === listRow(list, 0).button);
        verify(keepFirst, "no 保留 button for a screen reader");
        compare(keepFirst.name, "保留 " + part("itemPath", listRow(list, 0)).text);
        compare(keepFirst.role, Accessible.Button);
        keyClick(Qt.Key_Tab);
        compare(win.activeFocusItem, listRow(list, 0).button);
        keyClick(Qt.Key_Down);
        compare(win.activeFocusItem, listRow(list, 1).button);
        verify(part("focusRing", win.activeFocusItem).visible);
        keyClick(Qt.Key_Space);
        compare(world.stored("keep"), [small]);
        // The focus stays in the list, on the row that took the kept one's place.
        tryVerify(() => win.activeFocusItem === listRow(list, 0).button, patience);
        keyClick(Qt.Key_Escape);
        verify(!sheet.visible);
        compare(win.activeFocusItem, size);
        tryCompare(view.m.preview, "scanning", false, patience);
    }

    function test_keepViewRemovesAnEntry() {
        const home = ScratchFiles.home();
        world.set("keep", [home + "/Documents", home + "/Music"]);
        open();
        mouseClick(part("keepLink"));
        const sheet = part("keepView");
        verify(sheet.visible);
        const list = part("keepList", sheet);
        compare(list.count, 2);
        compare(part("keptPath", listRow(list, 0)).text, home + "/Documents");
        verify(!part("noKept", sheet).visible);

        mouseClick(listRow(list, 0).button);
        compare(world.stored("keep"), [home + "/Music"]);
        compare(list.count, 1);
        compare(part("keptPath", listRow(list, 0)).text, home + "/Music");
        mouseClick(listRow(list, 0).button);
        compare(world.stored("keep"), []);
        compare(list.count, 0);
        verify(part("noKept", sheet).visible);
        tryCompare(view.m.preview, "scanning", false, patience);
    }

    function test_aFolderAddedThroughTheDialogIsSpared() {
        const file = ScratchFiles.oldFile("Library/Caches/app/blob", 500);
        const folder = file.substring(0, file.lastIndexOf("/"));
        open();
        compare(sizeText("caches"), freeing(500));
        mouseClick(part("keepLink"));
        const sheet = part("keepView");
        mouseClick(part("addKeep", sheet));
        tryCompare(sheet.picker, "visible", true, patience);
        sheet.picker.selectedFolder = "file://" + folder;
        sheet.picker.accept();
        compare(world.stored("keep"), [folder]);
        compare(part("keptPath", listRow(part("keepList", sheet), 0)).text, folder);
        tryCompare(view.m.preview, "scanning", false, patience);
        compare(sizeText("caches"), freeing(0));
    }

    function test_footerListsWhatACleanLeftBehind() {
        ScratchFiles.oldFile("Library/Caches/app/blob", 500);
        const fifo = ScratchFiles.oldFifo("Library/Caches/app/pipe");
        open();
        verify(!part("resistedLink").visible);
        mouseClick(part("cleanButton"));
        tryCompare(view.m.cleaning, "busy", false, patience);
        const link = part("resistedLink");
        verify(link.visible);
        compare(link.text, "未能删除 1 项");
        mouseClick(link);
        const sheet = part("resistedView");
        verify(sheet.visible);
        const list = part("resistedList", sheet);
        compare(list.count, 1);
        compare(part("resistedPath", listRow(list, 0)).text, fifo);
        compare(part("resistedReason", listRow(list, 0)).text, "套接字、管道或设备，保留");
        verify(!part("unlisted", sheet).visible);
        tryCompare(view.m.preview, "scanning", false, patience);
    }

    // What a screen reader that starts after the window finds in it, as the AT-SPI bridge
    // walks it: the nodes of role `role`, or the one of that role and name.
    function spoken(win) {
        world.reactivate();
        return world.accessibleTree(win);
    }
    function heard(nodes, role, name) {
        const found = nodes.filter(n => n.role === role && n.name === name);
        verify(found.length === 1, "a screen reader hears " + found.length + " times: " + name);
        return found[0];
    }

    function test_aScreenReaderHearsTheFigures() {
        const big = ScratchFiles.oldFile("Library/Caches/big", 5700000);
        world.set("scheduleOn", true);
        world.set("lastReport", "手动 · 12-20 21:14 · 释放 2 KB");
        world.set("totalFreed", 2048);
        // The laptop screen, on which the window scrolls; no newer version and nothing left
        // behind, so the download button and the link to what resisted are hidden, and so is
        // the slider of the switched-off threshold.
        const win = openWindow({ availableHeight: 768 });
        let nodes = spoken(win);
        for (const figure of ["123.45 GB", "（24.7%）", "共 500 GB", "上次：手动 · 12-20 21:14 · 释放 2 KB",
                              "累计释放：2 KB", part("statusText").text, part("diskStatus").text])
            heard(nodes, Accessible.StaticText, figure);
        // The picker's text says the choice.
        heard(nodes, Accessible.EditableText, "6 小时");
        // A control's text is said once, in the control's name.
        heard(nodes, Accessible.Button, "立即清理");
        verify(!nodes.some(n => n.role === Accessible.StaticText && n.name === "立即清理"));
        for (const hidden of ["去下载 v", "未能删除 0 项"])
            verify(!nodes.some(n => n.name === hidden), hidden + " is hidden, yet a screen reader finds it");
        verify(!nodes.some(n => n.role === Accessible.Slider), "the hidden slider is found");
        compare(nodes.filter(n => n.invisible).map(n => n.name), []);

        // The scroll bar reads as where the view stands between its ends.
        const bar = part("scrollBar", win.contentItem);
        let scroll = heard(nodes, Accessible.ScrollBar, "滚动窗口内容");
        compare(scroll.minimum, 0);
        compare(scroll.current, 0);
        verify(scroll.maximum > 0 && scroll.maximum < 1);
        fuzzyCompare(scroll.maximum, 1 - bar.size, 1e-9);
        keyClick(Qt.Key_End);
        tryVerify(() => Math.abs(heard(spoken(win), Accessible.ScrollBar, "滚动窗口内容").current
                                 - (1 - bar.size)) < 1e-9, patience);

        // The slider, once shown, reads as the used share between its real ends.
        view.m.settings.thresholdOn = true;
        const slider = spoken(win).filter(n => n.role === Accessible.Slider);
        compare(slider.length, 1);
        compare([slider[0].minimum, slider[0].maximum, slider[0].current], [50, 95, 90]);

        // A sheet is a dialog named after its title, and says its figures.
        mouseClick(part("catSize", row("caches")));
        const items = part("itemsView");
        listRow(part("itemsList", items), 0);
        nodes = spoken(win);
        heard(nodes, Accessible.Dialog, items.title);
        heard(nodes, Accessible.StaticText, "1 项 · 可释放 5.7 MB");
        heard(nodes, Accessible.StaticText, big);
        heard(nodes, Accessible.StaticText, "5.7 MB · 30 天前");
        items.close();

        // The empty keep list says why it is empty.
        mouseClick(part("keepLink"));
        nodes = spoken(win);
        heard(nodes, Accessible.Dialog, "不清理的位置");
        heard(nodes, Accessible.StaticText, part("noKept", part("keepView")).text);
        tryCompare(view.m.update, "checking", false, patience);
    }
}
}
