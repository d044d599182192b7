import QtQuick
import Tavrin.Ui
import QtQuick.Controls
import QtQuick.Layouts

// The window's one view: header, disk card, automatic cleaning, scope and footer. It owns
// its model, created when the view is, for as long as the view lives.
Item {
    id: root
    property alias m: model
    readonly property color accent: Theme.accent

    implicitWidth: 560
    implicitHeight: body.implicitHeight + 2 * 22

    Model { id: model }

    // The disk card follows the volume without any action by the user.
    Timer {
        interval: 5000
        repeat: true
        running: root.visible
        onTriggered: model.disk.refresh()
    }

    ColumnLayout {
        id: body
        x: 22
        y: 22
        width: root.width - 2 * 22
        spacing: 16

        // Header: product identity, version and update status, the clean-now button.
        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            spacing: 12

            Rectangle {
                implicitWidth: 52
                implicitHeight: 52
                radius: 14
                color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.16)
                Glyph {
                    anchors.centerIn: parent
                    name: "wand.and.stars"
                    size: 26
                    color: root.accent
                }
            }

            ColumnLayout {
                spacing: 2
                RowLayout {
                    spacing: 8
                    Txt {
                        text: "Tavrin"
                        size: 22
                        font.bold: true
                    }
                    Txt {
                        objectName: "versionBadge"
                        text: "v" + model.shortVersion()
                        size: 11
                        color: Theme.secondary
                    }
                }
                Txt {
                    text: qsTr("AI 帮你盯着磁盘 · 自动清理 · 解放双手")
                    size: 12
                    color: Theme.secondary
                }
                RowLayout {
                    spacing: 8
                    Txt {
                        objectName: "currentVersion"
                        text: "v" + model.currentVersion()
                        size: 10.5
                        color: Theme.secondary
                    }
                    // The update area: checking, a newer version, or the check link after
                    // what the last check ended with: no newer version, or no manifest.
                    Txt {
                        objectName: "checkingText"
                        visible: model.update.checking
                        text: qsTr("检查更新中…")
                        size: 10.5
                        color: Theme.secondary
                    }
                    Txt {
                        objectName: "newVersionText"
                        visible: !model.update.checking && model.update.hasUpdate
                        text: qsTr("发现新版本 v%1").arg(model.update.latestVersion)
                        size: 10.5
                        font.bold: true
                        color: root.accent
                    }
                    AbstractButton {
                        objectName: "downloadButton"
                        visible: !model.update.checking && model.update.hasUpdate
                        Accessible.name: qsTr("去下载 v%1").arg(model.update.latestVersion)
                        Accessible.ignored: !visible
                        leftPadding: 9
                        rightPadding: 9
                        topPadding: 3
                        bottomPadding: 3
                        implicitWidth: implicitContentWidth + leftPadding + rightPadding
                        implicitHeight: implicitContentHeight + topPadding + bottomPadding
                        contentItem: Txt {
                            text: qsTr("去下载")
                            labelsControl: true
                            size: 10.5
                            font.bold: true
                            color: "white"
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: root.accent
                        }
                        FocusRing {
                            controlRadius: parent.height / 2
                        }
                        onClicked: model.update.openDownload()
                    }
                    Txt {
                        objectName: "checkResultText"
                        visible: !model.update.checking && !model.update.hasUpdate && model.update.checked
                        text: model.update.failed ? qsTr("无法检查更新") : qsTr("已是最新")
                        size: 10.5
                        color: Theme.secondary
                    }
                    // A button to a screen reader: it starts a check, it leads nowhere.
                    LinkButton {
                        objectName: "checkLink"
                        visible: !model.update.checking && !model.update.hasUpdate
                        text: qsTr("检查更新")
                        size: 10.5
                        onClicked: model.update.check()
                    }
                }
            }

            Item { Layout.fillWidth: true }

            AbstractButton {
                id: cleanButton
                objectName: "cleanButton"
                enabled: !model.cleaning.busy
                Accessible.name: cleanLabel.text
                leftPadding: 16
                rightPadding: 16
                topPadding: 9
                bottomPadding: 9
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                contentItem: RowLayout {
                    spacing: 6
                    Spinner {
                        objectName: "busyIndicator"
                        visible: model.cleaning.busy
                        scale: 0.6
                        color: "white"
                    }
                    Glyph {
                        name: "sparkles"
                        size: 13
                        color: "white"
                    }
                    Txt {
                        id: cleanLabel
                        objectName: "cleanLabel"
                        text: model.cleaning.busy ? qsTr("正在清理…") : qsTr("立即清理")
                        labelsControl: true
                        size: 13
                        font.bold: true
                        color: "white"
                    }
                }
                background: Rectangle {
                    radius: height / 2
                    color: root.accent
                }
                FocusRing {
                    controlRadius: parent.height / 2
                }
                onClicked: model.cleaning.start()
            }
        }

        // While the settings file's keep list cannot be read no clean runs, the button's
        // included: say why and where the file is, so the user can mend it.
        Txt {
            objectName: "keepLostText"
            Layout.fillWidth: true
            visible: model.keep.lostText !== ""
            text: model.keep.lostText
            wrapMode: Text.Wrap
            size: 12
            font.bold: true
            color: root.accent
        }

        // Disk card: free space of the home volume, a usage bar and the trigger's line.
        Card {
            objectName: "diskCard"
            Layout.fillWidth: true
            radius: 14
            outlineOpacity: 0.5
            inset: 16
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Txt {
                    Layout.alignment: Qt.AlignBaseline
                    text: qsTr("可用空间")
                    size: 11
                    color: Theme.secondary
                }
                Txt {
                    objectName: "freeText"
                    Layout.alignment: Qt.AlignBaseline
                    text: model.fmt(model.disk.free)
                    size: 26
                    font.bold: true
                }
                Txt {
                    objectName: "freePercentText"
                    Layout.alignment: Qt.AlignBaseline
                    text: qsTr("（%1%）").arg(model.percent1(model.disk.freePercent))
                    size: 13
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
                Txt {
                    objectName: "totalText"
                    Layout.alignment: Qt.AlignBaseline
                    text: qsTr("共 %1").arg(model.fmt(model.disk.total))
                    size: 11
                    color: Theme.secondary
                }
            }

            // Usage bar: the used share, never narrower than 4.
            Item {
                id: bar
                objectName: "usageBar"
                Layout.fillWidth: true
                implicitHeight: 8
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Theme.quaternary
                }
                Rectangle {
                    objectName: "usageFill"
                    height: parent.height
                    width: Math.max(bar.width * (100 - model.disk.freePercent) / 100, 4)
                    radius: height / 2
                    color: root.accent
                    opacity: 0.85
                }
            }

            Txt {
                objectName: "diskStatus"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                size: 11
                readonly property bool below: model.settings.thresholdOn
                                              && model.disk.freePercent <= model.settings.thresholdPct
                text: below ? qsTr("已经低于你设的 %1% 了 → 下一次后台检查（≤10 分钟）会自动清理").arg(model.settings.thresholdPct)
                            : model.settings.thresholdOn ? qsTr("低于 %1% 时自动清理（当前 %2%）")
                                                           .arg(model.settings.thresholdPct)
                                                           .arg(model.percent1(model.disk.freePercent))
                                                         : qsTr("未开启「空间不足时清理」")
                color: below ? root.accent : Theme.secondary
            }
        }

        AutoSection {
            Layout.fillWidth: true
            m: model
            accent: root.accent
        }

        CatsSection {
            Layout.fillWidth: true
            m: model
        }

        Footer {
            Layout.fillWidth: true
            m: model
        }
    }
}
