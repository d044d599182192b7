import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin.Ui
import TavrinTest

// The window under an English locale (the run named ui_window_english): every text it
// shows, its sheets' and its controls' names included, comes from the English catalogue,
// so none is left in Chinese, and the window keeps its width with every text whole.
Item {
    id: stage
    width: 600
    height: 1300

TestCase {
    id: testCase
    name: "English"
    when: windowShown

    readonly property int patience: 30000  // a hang guard, not a measured time
    // Chinese script and punctuation (ideographs, CJK punctuation, full-width forms).
    readonly property var chinese: /[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]/
    property var win

    Component { id: windowComponent; Main {} }

    function init() {
        world.reset();
        world.useTempFolder("");
    }
    function cleanup() { ScratchFiles.clear() }

    function part(name, under) {
        const item = findChild(under || win.view, name);
        verify(item, "no " + name);
        return item;
    }

    // Every visible item below `item` with a text of its own.
    function textsBelow(item, found) {
        if (!item || !item.visible)
            return found;
        for (const property of ["text", "displayText", "title"])
            if (typeof item[property] === "string" && item[property] !== "")
                found.push({ item: item, text: item[property] });
        const children = item.children || [];
        for (let i = 0; i < children.length; ++i)  // a list property, which for…of cannot walk
            textsBelow(children[i], found);
        return found;
    }

    // What the window shows, and what a screen reader announces of its controls, with the
    // folder names of the disk (a download folder's own name) taken out.
    function shownTexts() {
        const texts = textsBelow(win.contentItem, []).concat(textsBelow(win.overlay, []));
        for (const control of world.accessibleControls(win.contentItem))
            texts.push({ item: control.item, text: control.name });
        return texts.map(t => ({ item: t.item, text: t.text.replace(/Hollent下载|~\/下载/g, "") }));
    }
    function verifyEnglish() {
        for (const shown of shownTexts())
            verify(!chinese.test(shown.text), "Chinese on screen: " + shown.text);
    }

    // The window with every control showing, a newer version offered, and the download
    // folder of user-dirs.dirs named `folder`.
    function openEverything(folder) {
        world.useDownloadFolder(folder);
        world.serveManifest('{"version": "99.0", "url": "https://dl.example/t.dmg"}');
        for (const [key, value] of Object.entries({
                scheduleOn: true, scheduleHours: 24, thresholdOn: true, thresholdPct: 15,
                lastReport: "定时（每 24 小时） + 空间不足（可用 9.5% ≤ 15%） · 12-20 21:14 · 释放 512 字节",
                totalFreed: 2048 }))
            world.set(key, value);
        win = createTemporaryObject(windowComponent, testCase, { availableHeight: 2000 });
        verify(win);
        tryCompare(win.view.m.update, "checking", false, patience);
        tryCompare(win.view.m.preview, "scanning", false, patience);
        return win;
    }

    function test_theWindowIsInEnglish() {
        openEverything("");
        verify(part("newVersionText").visible);
        verifyEnglish();
        compare(part("cleanLabel").text, "Clean now");
        compare(part("lastReportText").text,
                "Last: scheduled (every 24 hours) + low space (9.5% free ≤ 15%) · 12-20 21:14 · freed 512 bytes");
        compare(part("totalFreedText").text, "Total freed: 2 KB");
        compare(win.view.m.catKeys().map(e => e.title),
                ["Caches", "Logs & crash reports", "Trash", "Temporary files", "Developer caches",
                 "Update leftovers", "Old installers"]);
    }

    // The English texts take no more width than the Chinese ones, and none is cut short,
    // with two download folders in the longest row.
    function test_everyTextFitsTheWindowsWidth() {
        openEverything("下载");
        compare(win.width, 560);
        for (const shown of textsBelow(win.contentItem, []))
            if (shown.item.truncated !== undefined)
                verify(!shown.item.truncated, "cut short: " + shown.text);
    }

    function test_theSheetsAreInEnglish() {
        ScratchFiles.oldFile(".Trash/old-thing", 8192);
        const fifo = ScratchFiles.oldFifo("Library/Caches/app/pipe");
        openEverything("");
        mouseClick(part("catSize", part("cat_trash")));
        const items = part("itemsView");
        tryVerify(() => items.opened, patience);
        compare(part("itemsSummary", items).text, "1 item · can free 8 KB");
        verifyEnglish();
        items.close();
        tryVerify(() => !items.visible, patience);

        mouseClick(part("keepLink"));
        const kept = part("keepView");
        tryVerify(() => kept.opened, patience);
        verifyEnglish();
        kept.close();
        tryVerify(() => !kept.visible, patience);

        mouseClick(part("cleanButton"));
        tryCompare(win.view.m.cleaning, "busy", false, patience);
        compare(part("resistedLink").text, "Could not delete 1 item");
        mouseClick(part("resistedLink"));
        const resisted = part("resistedView");
        const list = part("resistedList", resisted);
        tryVerify(() => list.height > 0 && list.itemAtIndex(0) !== null, patience);
        compare(part("resistedReason", list.itemAtIndex(0)).text, "a socket, pipe or device, kept");
        verifyEnglish();
        tryCompare(win.view.m.preview, "scanning", false, patience);
    }
}
}
