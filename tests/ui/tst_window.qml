import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin.Ui

// The window as the user sees it. Each test starts from a fresh user (init), stores what
// it needs, then opens a new view, whose model reads the store at that moment.
Item {
    id: stage
    width: 600
    height: 1300

TestCase {
    id: testCase
    name: "Window"
    when: windowShown

    readonly property string running: "后台守护已开启（每 10 分钟检查一次，不用开着这个窗口）"
    readonly property int patience: 30000  // a hang guard, not a measured time
    property var view
    property var saves

    Component { id: viewComponent; ContentView {} }
    Component { id: windowComponent; Main {} }
    Component { id: labelComponent; Txt { text: "Tavrin 自动清理" } }
    Component { id: pixelTextComponent; Text { text: "Tavrin 自动清理"; textFormat: Text.PlainText } }
    Component { id: spyComponent; SignalSpy { signalName: "saved" } }

    function init() { world.reset() }

    function store(values) {
        for (const key in values)
            world.set(key, values[key]);
    }

    // A view whose update check has ended, with a spy on its saves.
    function open() {
        view = createTemporaryObject(viewComponent, stage);
        verify(view);
        tryCompare(view.m.update, "checking", false, patience);
        saves = createTemporaryObject(spyComponent, testCase, { target: view.m.settings });
        return view;
    }

    // Colours as drawn, 8 bits a channel.
    function sameColor(a, b) {
        return Math.round(a.r * 255) === Math.round(b.r * 255) && Math.round(a.g * 255) === Math.round(b.g * 255)
            && Math.round(a.b * 255) === Math.round(b.b * 255) && Math.round(a.a * 255) === Math.round(b.a * 255);
    }

    // The real window, on the test's laptop screen unless `properties` say otherwise, once
    // its update check has ended and it has the keyboard.
    function openWindow(properties) {
        const win = createTemporaryObject(windowComponent, testCase, properties || {});
        verify(win);
        view = win.view;
        tryCompare(view.m.update, "checking", false, patience);
        win.requestActivate();
        tryVerify(() => win.active, patience);
        return win;
    }

    // Settings under which every control of the window shows.
    function showEveryControl() {
        store({ scheduleOn: true, scheduleHours: 24, thresholdOn: true, thresholdPct: 15,
                lastReport: "手动 · 12-20 21:14 · 释放 2 KB", totalFreed: 2048 });
    }

    // Where `item` lies in the window's visible area.
    function boxInWindow(win, item) {
        return item.mapToItem(win.contentItem, 0, 0, item.width, item.height);
    }
    function wholyInView(win, item) {
        const box = boxInWindow(win, item);
        return box.y >= 0 && box.y + box.height <= win.height;
    }

    // The controls in the order they are met on screen, left to right and top to bottom.
    function controlsInScreenOrder() {
        return [part("checkLink"), part("cleanButton"), part("loginSwitch"),
                part("switch", part("scheduleCard")), part("hoursPicker"),
                part("switch", part("thresholdCard")), part("thresholdSlider"), part("keepLink")]
            .concat(...view.m.catKeys().map(e => [part("catSize", part("cat_" + e.key)),
                                                  part("catSwitch", part("cat_" + e.key))]));
    }

    // Tabs until `item` has the focus.
    function tabTo(win, item) {
        for (let i = 0; i < 20 && win.activeFocusItem !== item; ++i)
            keyClick(Qt.Key_Tab);
        compare(win.activeFocusItem, item);
    }

    // WCAG's contrast ratio, worked out here on its own.
    function contrast(a, b) {
        const channel = v => v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
        const lum = c => 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
        const hi = Math.max(lum(a), lum(b));
        const lo = Math.min(lum(a), lum(b));
        return (hi + 0.05) / (lo + 0.05);
    }

    function part(name, under) {
        const item = findChild(under || view, name);
        verify(item, "no " + name);
        return item;
    }

    function test_freshWindow() {
        open();
        compare(part("cleanLabel").text, "立即清理");
        verify(!part("busyIndicator").visible);
        verify(part("cleanButton").enabled);
        compare(part("versionBadge").text, "v" + view.m.shortVersion());
        compare(part("currentVersion").text, "v" + view.m.currentVersion());
        compare(part("freeText").text, "123.45 GB");
        compare(part("freePercentText").text, "（24.7%）");
        compare(part("totalText").text, "共 500 GB");
        compare(part("diskStatus").text, "未开启「空间不足时清理」");
        // A fresh user has login start on, so opening the window installed the agent.
        compare(part("statusText").text, running + " · 开机自动起");
        compare(part("statusDot").opacity, 0.4);
        verify(!part("lastReportText").visible);
        verify(!part("totalFreedText").visible);
        verify(!part("extra", part("scheduleCard")).visible);
        verify(!part("thresholdSlider").visible);
    }

    function test_theDiskCardFollowsARefresh() {
        store({ thresholdOn: true, thresholdPct: 10 });
        open();
        world.setDisk(2500000000, 1000000000000);
        compare(part("freeText").text, "123.45 GB");  // until the next refresh
        view.m.disk.refresh();
        compare(part("freeText").text, "2.5 GB");
        compare(part("freePercentText").text, "（0.2%）");  // "%.1f", as --status: an exact half to even
        compare(part("totalText").text, "共 1 TB");
        compare(part("diskStatus").text, "已经低于你设的 10% 了 → 下一次后台检查（≤10 分钟）会自动清理");
        compare(part("estimateText").text, "≈ 剩余 100 GB 时开始清理");
        compare(saves.count, 0);
    }

    function test_openingAndRedrawingWriteNothing() {
        store({ scheduleOn: true, scheduleHours: 2, thresholdOn: true, thresholdPct: 60,
                launchAtLogin: true,
                cats: { caches: true, logs: true, trash: true, temp: true, xcode: true,
                        updates: true, downloads: true } });
        world.set("totalFreed", 1);
        const before = world.storeStamp();
        open();
        view.m.disk.refresh();
        view.m.disk.refresh();
        wait(0);
        compare(saves.count, 0);
        compare(world.storeStamp(), before);
        // Values outside the controls' choices are shown as they are.
        compare(part("hoursPicker").currentIndex, -1);
        compare(part("hoursPicker").displayText, "");
        compare(part("thresholdSlider").value, 50);
        compare(part("thresholdLabel").text, "低于 60%");
        compare(part("estimateText").text, "≈ 剩余 300 GB 时开始清理");
    }

    function test_updateStates() {
        view = createTemporaryObject(viewComponent, stage);
        // Construction starts a check: only the checking text shows.
        verify(part("checkingText").visible);
        verify(!part("downloadButton").visible);
        verify(!part("checkLink").visible);
        verify(!part("checkResultText").visible);
        tryCompare(view.m.update, "checking", false, patience);
        // Nothing answered: what the check ended with, and the link to try again.
        verify(part("checkResultText").visible);
        verify(part("checkLink").visible);
        verify(!part("newVersionText").visible);
        mouseClick(part("checkLink"));
        verify(view.m.update.checking);
        verify(part("checkingText").visible);
        verify(!part("checkLink").visible);
        tryCompare(view.m.update, "checking", false, patience);
    }

    // Up to date only when a manifest said so; otherwise the check says it failed.
    function test_checkResult_data() {
        return [
            { tag: "noAnswer", manifest: "", text: "无法检查更新" },
            { tag: "notAManifest", manifest: "<html>down for maintenance</html>", text: "无法检查更新" },
            { tag: "notNewer", manifest: '{"version": "0.1"}', text: "已是最新" },
        ];
    }
    function test_checkResult(row) {
        if (row.manifest)
            world.serveManifest(row.manifest);
        open();
        verify(part("checkResultText").visible);
        compare(part("checkResultText").text, row.text);
        verify(part("checkLink").visible);
        verify(!part("newVersionText").visible);
        verify(!part("downloadButton").visible);
    }

    function test_onlyTheCheckLinkWhenNoCheckCanStart() {
        world.set("updateServer", "http://[::1");
        open();
        verify(part("checkLink").visible);
        verify(!part("checkResultText").visible);
        verify(!part("checkingText").visible);
        verify(!part("newVersionText").visible);
        verify(!part("downloadButton").visible);
    }

    function test_newerVersionOffersTheDownload() {
        world.serveManifest('{"version": "99.0", "url": "https://dl.example/t.dmg"}');
        open();
        verify(part("newVersionText").visible);
        compare(part("newVersionText").text, "发现新版本 v99.0");
        verify(sameColor(part("newVersionText").color, view.accent));
        verify(part("downloadButton").visible);
        verify(!part("checkLink").visible);
        verify(!part("checkResultText").visible);
        verify(!part("checkingText").visible);
    }

    function test_cleanShowsBusyUntilPublished() {
        open();
        mouseClick(part("cleanButton"));
        verify(view.m.cleaning.busy);
        compare(part("cleanLabel").text, "正在清理…");
        verify(part("busyIndicator").visible);
        verify(!part("cleanButton").enabled);
        tryCompare(view.m.cleaning, "busy", false, patience);
        compare(part("cleanLabel").text, "立即清理");
        verify(!part("busyIndicator").visible);
        verify(part("lastReportText").visible);
        compare(part("lastReportText").text, "上次：" + world.stored("lastReport"));
        compare(saves.count, 0);
    }

    function test_keepListThatCannotBeReadStopsTheClean() {
        const damaged = '{"keep": [~/Library/Caches/hf]}';
        world.writeSettingsText(damaged);
        open();
        const warning = part("keepLostText");
        verify(warning.visible);
        compare(warning.text, "设置文件已损坏，保留列表读不出来，为安全起见不清理：" + world.settingsFile());
        mouseClick(part("cleanButton"));
        tryCompare(view.m.cleaning, "busy", false, patience);
        verify(!part("lastReportText").visible);
        compare(world.settingsText(), damaged);
        verify(warning.visible);

        world.writeSettingsText('{"keep": ["~/Library/Caches/hf"]}');
        view.m.preview.scan();
        verify(!warning.visible);
    }

    function test_diskStatus_data() {
        return [
            { tag: "off", on: false, pct: 100, text: "未开启「空间不足时清理」", accent: false },
            { tag: "reached", on: true, pct: 100,
              text: "已经低于你设的 100% 了 → 下一次后台检查（≤10 分钟）会自动清理", accent: true },
            { tag: "watching", on: true, pct: 1, text: "低于 1% 时自动清理（当前 24.7%）", accent: false },
            { tag: "exactlyAtTheThreshold", on: true, pct: 25, free: 125000000000,
              text: "已经低于你设的 25% 了 → 下一次后台检查（≤10 分钟）会自动清理", accent: true },
        ];
    }
    function test_diskStatus(row) {
        store({ thresholdOn: row.on, thresholdPct: row.pct });
        if (row.free)
            world.setDisk(row.free, 500000000000);
        open();
        const status = part("diskStatus");
        compare(status.text, row.text);
        compare(sameColor(status.color, view.accent), row.accent);
    }

    // The used share, never narrower than 4; a volume whose size reads as 0 counts as full.
    function test_usageBarShowsTheUsedShare_data() {
        return [
            { tag: "quarterFree", free: 125000000000, total: 500000000000, fill: w => 0.75 * w,
              percent: "（25.0%）" },
            { tag: "allFree", free: 500000000000, total: 500000000000, fill: w => 4, percent: "（100.0%）" },
            { tag: "full", free: 0, total: 500000000000, fill: w => w, percent: "（0.0%）" },
            { tag: "noSize", free: 0, total: 0, fill: w => w, percent: "（0.0%）" },
        ];
    }
    function test_usageBarShowsTheUsedShare(row) {
        world.setDisk(row.free, row.total);
        open();
        const bar = part("usageBar");
        verify(bar.width > 100);
        fuzzyCompare(part("usageFill").width, row.fill(bar.width), 0.001);
        compare(part("freePercentText").text, row.percent);
    }

    function test_picker_data() {
        return [
            { tag: "1", hours: 1, index: 0, text: "1 小时" },
            { tag: "12", hours: 12, index: 3, text: "12 小时" },
            { tag: "24", hours: 24, index: 4, text: "24 小时（每天）" },
            { tag: "outside", hours: 2, index: -1, text: "" },
        ];
    }
    function test_picker(row) {
        store({ scheduleOn: true, scheduleHours: row.hours });
        open();
        const picker = part("hoursPicker");
        verify(picker.visible);
        compare(picker.model, ["1 小时", "3 小时", "6 小时", "12 小时", "24 小时（每天）"]);
        compare(picker.currentIndex, row.index);
        compare(picker.displayText, row.text);
    }

    function test_pickingAnHourSavesOnce() {
        store({ scheduleOn: true, scheduleHours: 6 });
        open();
        const picker = part("hoursPicker");
        picker.forceActiveFocus();
        keyClick(Qt.Key_Down);
        compare(view.m.settings.scheduleHours, 12);
        compare(saves.count, 1);
        compare(world.stored("scheduleHours"), 12);
        picker.activated(picker.currentIndex);  // the same choice again
        compare(saves.count, 1);
    }

    function test_sliderEnds() {
        store({ thresholdOn: true, thresholdPct: 10 });
        open();
        const slider = part("thresholdSlider");
        compare(slider.value, 90);
        compare(part("thresholdLabel").text, "低于 10%");
        compare(part("estimateText").text, "≈ 剩余 50 GB 时开始清理");
        compare(part("volumeText").text, "（磁盘共 500 GB）");

        mouseClick(slider, 1, slider.height / 2);
        compare(view.m.settings.thresholdPct, 50);
        compare(part("thresholdLabel").text, "低于 50%");
        compare(world.stored("thresholdPct"), 50);
        compare(saves.count, 1);

        mouseClick(slider, slider.width - 1, slider.height / 2);
        compare(view.m.settings.thresholdPct, 5);
        compare(part("thresholdLabel").text, "低于 5%");
        compare(world.stored("thresholdPct"), 5);
        compare(saves.count, 2);
    }

    // A drag shows every step at once and saves once, when the slider is let go.
    function test_aDragSavesOnRelease() {
        store({ thresholdOn: true, thresholdPct: 10 });
        open();
        const slider = part("thresholdSlider");
        const y = slider.height / 2;
        mousePress(slider, slider.width - 1, y);
        for (let x = slider.width - 1; x > slider.width / 2; x -= 8)
            mouseMove(slider, x, y);
        verify(view.m.settings.thresholdPct > 10);
        compare(part("thresholdLabel").text, "低于 " + view.m.settings.thresholdPct + "%");
        compare(saves.count, 0);
        compare(world.stored("thresholdPct"), 10);
        mouseRelease(slider, slider.width / 2, y);
        compare(saves.count, 1);
        compare(world.stored("thresholdPct"), view.m.settings.thresholdPct);
    }

    function test_aKeyOnTheSliderSavesAtOnce() {
        store({ thresholdOn: true, thresholdPct: 10 });
        open();
        part("thresholdSlider").forceActiveFocus();
        keyClick(Qt.Key_Left);
        compare(view.m.settings.thresholdPct, 11);
        compare(saves.count, 1);
        compare(world.stored("thresholdPct"), 11);
        keyClick(Qt.Key_Right);
        compare(view.m.settings.thresholdPct, 10);
        compare(saves.count, 2);
        compare(world.stored("thresholdPct"), 10);
    }

    function test_switchSavesOnce_data() {
        return [
            { tag: "login", card: "loginCard", name: "loginSwitch", key: "launchAtLogin" },
            { tag: "schedule", card: "scheduleCard", name: "switch", key: "scheduleOn" },
            { tag: "threshold", card: "thresholdCard", name: "switch", key: "thresholdOn" },
        ];
    }
    function test_switchSavesOnce(row) {
        store({ scheduleOn: false, thresholdOn: false, launchAtLogin: false, thresholdPct: 20 });
        open();
        verify(!world.agentInstalled());
        mouseClick(part(row.name, part(row.card)));
        compare(view.m.settings[row.key], true);
        compare(saves.count, 1);
        compare(world.stored(row.key), true);
        verify(world.agentInstalled());  // the save brought the agent in line
        compare(world.stored("thresholdPct"), 20);  // what the save did not change stays
        if (row.key === "thresholdOn")
            verify(part("thresholdSlider").visible);
        if (row.key === "scheduleOn")
            verify(part("hoursPicker").visible);
    }

    function test_categories() {
        store({ cats: { caches: true, logs: true, trash: true, temp: true, xcode: true,
                        updates: true, downloads: true } });
        open();
        const keys = view.m.catKeys().map(e => e.key);
        compare(keys, ["caches", "logs", "trash", "temp", "xcode", "updates", "downloads"]);
        let dividers = 0;
        for (let i = 0; i < keys.length; ++i) {
            const row = part("cat_" + keys[i]);
            verify(part("catSwitch", row).checked);
            if (part("divider", row).visible)
                ++dividers;
        }
        compare(dividers, 6);
        verify(!part("divider", part("cat_downloads")).visible);

        mouseClick(part("catSwitch", part("cat_xcode")));
        compare(saves.count, 1);
        compare(view.m.settings.cats.xcode, false);
        compare(world.stored("cats"), { caches: true, logs: true, trash: true, temp: true,
                                        xcode: false, updates: true, downloads: true });
        verify(!part("catSwitch", part("cat_xcode")).checked);
    }

    // On Linux each row names the Linux folders and ages, the temporary folder the clean
    // takes, the download folder of user-dirs.dirs by the name the desktop gives it beside
    // ~/Downloads, and says so where Linux has no such folder; every text shows whole.
    function test_categorySubtitlesOnLinux_data() {
        return [
            { tag: "userDirsAndTmpdir", folder: "下载", tmp: "tmp", temp: "~/tmp 里 3 天",
              downloads: "~/Downloads、~/下载 里 60 天" },
            { tag: "defaults", folder: "", tmp: "", temp: "/tmp 里 3 天", downloads: "~/Downloads 里 60 天" },
        ];
    }
    function test_categorySubtitlesOnLinux(row) {
        if (Qt.platform.os !== "linux")
            skip("the Linux texts show only on Linux");
        world.useDownloadFolder(row.folder);
        world.useTempFolder(row.tmp);
        open();
        const expected = {
            caches: ["~/.cache", "~/.var/app/*/cache", "7 天"],
            logs: ["Linux 没有这类文件夹"],
            trash: ["~/.local/share/Trash", "7 天"],
            temp: [row.temp, "/var/tmp 里 30 天"],
            xcode: ["Linux 没有这类文件夹"],
            updates: ["Linux 没有这类文件夹"],
            downloads: [row.downloads, "Hollent下载 30 天", "/tmp 1 天"],
        };
        for (const key in expected) {
            const sub = part("catSub", part("cat_" + key));
            for (const folder of expected[key])
                verify(sub.text.includes(folder), key + ": " + sub.text);
            verify(!sub.text.includes("Library"), key + ": " + sub.text);
            verify(!sub.truncated, key + " cut short: " + sub.text);
            verify(part("catSwitch", part("cat_" + key)).checked);
        }
    }

    function test_footer_data() {
        return [
            { tag: "installedWithLogin", settings: { launchAtLogin: true, scheduleOn: false, thresholdOn: false },
              removeAgent: false, text: running + " · 开机自动起", green: false },
            { tag: "installed", settings: { launchAtLogin: false, scheduleOn: true, thresholdOn: false },
              removeAgent: false, text: running, green: true },
            { tag: "notInstalled", settings: { launchAtLogin: false, scheduleOn: true, thresholdOn: false },
              removeAgent: true, text: "后台守护未安装（点一下开关让它重新装）", green: true },
            { tag: "off", settings: { launchAtLogin: false, scheduleOn: false, thresholdOn: false },
              removeAgent: false, text: "自动清理未开启 —— 打开上面任意一个方案后，关掉窗口也会在后台跑",
              green: false },
        ];
    }
    function test_footer(row) {
        store(row.settings);
        open();
        if (row.removeAgent) {
            world.removeAgentFile();
            view.m.disk.refresh();  // the next redraw reads the agent's file afresh
        }
        compare(part("statusText").text, row.text);
        compare(part("statusDot").opacity, row.green ? 0.85 : 0.4);
        verify(sameColor(part("statusDot").color, row.green ? Theme.green : Theme.secondary));
        if (row.removeAgent) {
            // Any save that leaves a trigger on reinstalls it.
            mouseClick(part("catSwitch", part("cat_logs")));
            compare(part("statusText").text, running);
        }
    }

    function test_footerLines() {
        store({ lastReport: "手动 · 12-20 21:14 · 释放 2 KB", totalFreed: 2048 });
        open();
        verify(part("lastReportText").visible);
        compare(part("lastReportText").text, "上次：手动 · 12-20 21:14 · 释放 2 KB");
        compare(part("lastReportText").maximumLineCount, 1);
        verify(part("totalFreedText").visible);
        compare(part("totalFreedText").text, "累计释放：" + view.m.fmt(2048));
    }

    // A label's size is in the same pixels as everything else, whatever dots per inch the
    // screen reports (96 on Linux, 72 on macOS: the run named ui_window_mac_dpi).
    function test_textSizeInPixels_data() {
        return [10, 11, 13, 22, 26].map(size => ({ tag: String(size), size: size }));
    }
    function test_textSizeInPixels(row) {
        const label = createTemporaryObject(labelComponent, stage, { size: row.size });
        const pixels = createTemporaryObject(pixelTextComponent, stage, { "font.pixelSize": row.size });
        compare(label.fontInfo.pixelSize, row.size);
        compare(label.implicitWidth, pixels.implicitWidth);
        compare(label.implicitHeight, pixels.implicitHeight);
    }

    function test_windowOnALowScreen_data() {
        return [
            { tag: "wheel", scroll: win => {
                for (let i = 0; i < 40; ++i)
                    mouseWheel(win.contentItem, 200, 300, 0, -120);
            } },
            { tag: "end", scroll: win => keyClick(Qt.Key_End) },
            { tag: "pageDown", scroll: win => {
                for (let i = 0; i < 5; ++i)
                    keyClick(Qt.Key_PageDown);
            } },
            { tag: "down", scroll: win => {
                for (let i = 0; i < 20; ++i)
                    keyClick(Qt.Key_Down);
            } },
        ];
    }
    function test_windowOnALowScreen(row) {
        showEveryControl();
        const win = openWindow();
        compare(win.availableHeight, 768);  // read from the screen
        verify(win.scrolls);
        compare(win.height, 768);
        compare(win.maximumHeight, 768);
        compare(win.width, 560);
        const last = part("totalFreedText");
        verify(!wholyInView(win, last), "the footer shows without scrolling");
        row.scroll(win);
        tryVerify(() => wholyInView(win, last), patience, "the footer cannot be scrolled into view");
        // Back to the top by keys.
        keyClick(Qt.Key_Home);
        tryVerify(() => wholyInView(win, part("header")), patience);
    }

    // Once the window manager's frame is known, the window leaves room for it.
    function test_theFrameTakesItsHeightOffALowScreen() {
        showEveryControl();
        const win = openWindow();
        win.frameHeight = 25;
        verify(win.scrolls);
        compare(win.height, 768 - 25);
        compare(win.maximumHeight, 768 - 25);
        tryCompare(win.contentItem, "height", 768 - 25, patience);
        keyClick(Qt.Key_End);
        tryVerify(() => wholyInView(win, part("totalFreedText")), patience);
    }

    function test_windowThatFitsIsAsBefore() {
        showEveryControl();
        const win = openWindow({ availableHeight: 2000 });
        verify(!win.scrolls);
        compare(win.height, Math.trunc(view.implicitHeight));
        compare(win.minimumHeight, win.height);
        compare(win.maximumHeight, win.height);
        compare(win.width, 560);
        keyClick(Qt.Key_End);
        mouseWheel(win.contentItem, 200, 300, 0, -360);
        compare(part("scroller", win.contentItem).contentY, 0);
        verify(wholyInView(win, part("totalFreedText")));
    }

    function test_accessibleNames_data() {
        return [
            { tag: "checkAgain", manifest: "", update: "checkLink", updateName: "检查更新" },
            { tag: "newer", manifest: '{"version": "99.0", "url": "https://dl.example/t.dmg"}',
              update: "downloadButton", updateName: "去下载 v99.0" },
        ];
    }
    function test_accessibleNames(row) {
        showEveryControl();
        if (row.manifest)
            world.serveManifest(row.manifest);
        const win = openWindow();
        tryCompare(view.m.preview, "scanning", false, patience);
        const found = world.accessibleControls(win.contentItem);
        for (const control of found)
            verify(control.name !== "", "no name for " + control.item + " of role " + control.role);

        const expected = [
            { item: part(row.update), role: Accessible.Button, name: row.updateName },
            { item: part("cleanButton"), role: Accessible.Button, name: "立即清理" },
            { item: part("loginSwitch"), role: Accessible.CheckBox, name: "开机自动运行" },
            { item: part("switch", part("scheduleCard")), role: Accessible.CheckBox, name: "① 定时清理" },
            { item: part("hoursPicker"), role: Accessible.ComboBox, name: "定时清理间隔：24 小时（每天）" },
            { item: part("hoursPicker").contentItem, role: Accessible.EditableText, name: "24 小时（每天）" },
            { item: part("switch", part("thresholdCard")), role: Accessible.CheckBox, name: "② 空间不足时清理" },
            { item: part("thresholdSlider"), role: Accessible.Slider, name: "剩余空间低于 15% 时自动清理" },
            { item: part("keepLink"), role: Accessible.Button, name: "不清理的位置" },
        ].concat(...view.m.catKeys().map(e => [
            { item: part("catSize", part("cat_" + e.key)), role: Accessible.Button,
              name: e.title + "：可释放 " + view.m.fmt(view.m.preview.freeable[e.key]) },
            { item: part("catSwitch", part("cat_" + e.key)), role: Accessible.CheckBox, name: e.title }]));
        for (const want of expected) {
            const got = found.find(c => c.item === want.item);
            verify(got, want.name + " is not found by a screen reader");
            compare(got.role, want.role, want.name);
            compare(got.name, want.name);
        }
        // The scroll bar is the one control beyond those.
        compare(found.filter(c => !expected.some(e => e.item === c.item)).map(c => c.role),
                [Accessible.ScrollBar]);
    }

    function test_tabFollowsTheScreen() {
        showEveryControl();
        const win = openWindow();
        const order = controlsInScreenOrder();
        for (let i = 0; i < order.length; ++i) {
            keyClick(Qt.Key_Tab);
            compare(win.activeFocusItem, order[i], "Tab " + (i + 1) + " reached " + win.activeFocusItem);
            tryVerify(() => wholyInView(win, order[i]), patience, "Tab " + (i + 1) + " is out of view");
        }
        keyClick(Qt.Key_Tab);
        compare(win.activeFocusItem, order[0], "Tab does not wrap around to the first control");
        for (let i = order.length - 1; i >= 0; --i) {
            keyClick(Qt.Key_Backtab);
            compare(win.activeFocusItem, order[i], "Shift+Tab " + (order.length - i));
            tryVerify(() => wholyInView(win, order[i]), patience);
        }
    }

    function test_focusRing_data() {
        return [
            { tag: "light", palette: { window: "#efefef", windowText: "#000000", base: "#ffffff",
                                       highlight: "#308cc6" } },
            { tag: "dark", palette: { window: "#353535", windowText: "#ffffff", base: "#191919",
                                      highlight: "#2a82da" } },
            // A highlight too close to the window to show a ring by itself.
            { tag: "darkFaintHighlight", palette: { window: "#353535", windowText: "#eeeeec",
                                                    base: "#2d2d2d", highlight: "#15539e" } },
        ];
    }
    function test_focusRing(row) {
        showEveryControl();
        world.usePalette(row.palette);
        const win = openWindow();
        compare(String(Theme.window), row.palette.window);
        for (const control of controlsInScreenOrder()) {
            const ring = part("focusRing", control);
            verify(!ring.visible, "a ring before the focus comes");
            tabTo(win, control);
            verify(ring.visible, "no ring on " + control);
            verify(ring.width > control.width && ring.height > control.height);
            verify(contrast(ring.border.color, Theme.window) >= 3, "ring hard to see on the window");
            verify(contrast(ring.border.color, Theme.controlBackground) >= 3, "ring hard to see on a card");
        }
        // A click gives the focus without a ring.
        const login = part("loginSwitch");
        mouseClick(login);
        compare(win.activeFocusItem, login);
        verify(!part("focusRing", login).visible);
    }
}
}
