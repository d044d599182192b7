import QtQuick
import Tavrin.Ui
import QtQuick.Controls
import QtQuick.Layouts

// Automatic cleaning: start at login, every N hours (card ①), on low free space (card ②).
// Every control writes one model property; each change of the five is saved at once, but
// for the slider's while it is held: a drag saves once, when the slider is let go.
ColumnLayout {
    id: section
    required property Model m
    property color accent: Theme.accent

    spacing: 10

    // Saves follow changes of the model's values, never the controls' first display,
    // so opening or redrawing the window writes nothing.
    Connections {
        target: section.m.settings
        function onLaunchAtLoginChanged() { section.m.settings.save() }
        function onScheduleOnChanged() { section.m.settings.save() }
        function onScheduleHoursChanged() { section.m.settings.save() }
        function onThresholdOnChanged() { section.m.settings.save() }
        function onThresholdPctChanged() {
            if (slider.pressed)
                slider.unsaved = true;
            else
                section.m.settings.save();
        }
    }

    Txt {
        text: qsTr("自动清理")
        size: 13
        font.bold: true
    }

    // Start at login.
    Card {
        objectName: "loginCard"
        Layout.fillWidth: true
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Item {
                implicitWidth: 22
                implicitHeight: power.implicitHeight
                Glyph {
                    id: power
                    anchors.centerIn: parent
                    name: "power"
                    size: 14
                    color: section.accent
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Txt {
                    id: loginTitle
                    Layout.fillWidth: true
                    text: qsTr("开机自动运行")
                    size: 13
                    font.bold: true
                }
                Txt {
                    id: loginSub
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTr("登录后自动起后台守护（每 10 分钟检查一次；关掉窗口也会跑）")
                    size: 11
                    color: Theme.secondary
                }
            }
            Toggle {
                objectName: "loginSwitch"
                Accessible.name: loginTitle.text
                Accessible.description: loginSub.text
                checked: section.m.settings.launchAtLogin
                onToggled: section.m.settings.launchAtLogin = checked
            }
        }
    }

    OptionCard {
        objectName: "scheduleCard"
        icon: "clock.arrow.circlepath"
        title: qsTr("① 定时清理")
        sub: qsTr("每隔一段时间自动清一次")
        accent: section.accent
        on: section.m.settings.scheduleOn
        onSwitched: value => section.m.settings.scheduleOn = value

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Txt {
                text: qsTr("每")
                size: 12
                color: Theme.secondary
            }
            ComboBox {
                id: hours
                objectName: "hoursPicker"
                readonly property var values: [1, 3, 6, 12, 24]
                // The name carries the choice: a closed popup offers none to a screen reader.
                Accessible.name: qsTr("定时清理间隔：%1").arg(displayText)
                Accessible.ignored: !visible
                // The style's text child, which a screen reader finds beside the picker, is
                // named after the choice it shows.
                Component.onCompleted: contentItem.Accessible.name = Qt.binding(() => hours.displayText)
                Layout.preferredWidth: 150
                model: values.map(v => v === 24 ? qsTr("24 小时（每天）") : qsTr("%n 小时", "", v))
                // A stored value outside the list selects nothing.
                currentIndex: values.indexOf(section.m.settings.scheduleHours)
                onActivated: index => section.m.settings.scheduleHours = values[index]
                // Drawn: the style's own arrow is an image, and the first image loads every
                // image format plugin before the first frame.
                indicator: Glyph {
                    x: hours.mirrored ? hours.padding : hours.width - width - hours.padding
                    y: hours.topPadding + (hours.availableHeight - height) / 2
                    name: "arrowtriangle.down"
                    size: 12
                    color: hours.palette.buttonText
                }

                FocusRing {
                    controlRadius: 2
                }
            }
            Txt {
                text: qsTr("自动清理一次")
                size: 12
                color: Theme.secondary
            }
            Item { Layout.fillWidth: true }
        }
    }

    OptionCard {
        objectName: "thresholdCard"
        icon: "exclamationmark.triangle"
        title: qsTr("② 空间不足时清理")
        sub: qsTr("剩余空间低于设定比例时自动清")
        accent: section.accent
        on: section.m.settings.thresholdOn
        onSwitched: value => section.m.settings.thresholdOn = value

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                // The slider shows the free share that is "used up": 100 − threshold.
                Slider {
                    id: slider
                    objectName: "thresholdSlider"
                    Layout.fillWidth: true
                    from: 50
                    to: 95
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    // The threshold changed while the slider was held, not saved yet.
                    property bool unsaved: false
                    value: 100 - section.m.settings.thresholdPct
                    onMoved: section.m.settings.thresholdPct = 100 - Math.trunc(value)
                    onPressedChanged: {
                        if (pressed || !unsaved)
                            return;
                        unsaved = false;
                        section.m.settings.save();
                    }
                    // The slider's own value is the used share; the name says the threshold.
                    Accessible.name: qsTr("剩余空间低于 %1% 时自动清理").arg(section.m.settings.thresholdPct)
                    Accessible.ignored: !visible
                    // The range Qt Quick gives a screen reader, read from these names.
                    readonly property real minimumValue: from
                    readonly property real maximumValue: to

                    FocusRing {
                        controlRadius: 2
                    }
                }
                Txt {
                    objectName: "thresholdLabel"
                    Layout.preferredWidth: 82
                    horizontalAlignment: Text.AlignRight
                    text: qsTr("低于 %1%").arg(section.m.settings.thresholdPct)
                    size: 13
                    font.bold: true
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Txt {
                    text: qsTr("满（0% 空余）")
                    size: 10
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
                Txt {
                    text: qsTr("空（100%）")
                    size: 10
                    color: Theme.secondary
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Txt {
                    objectName: "estimateText"
                    text: qsTr("≈ 剩余 %1 时开始清理").arg(section.m.thresholdEstimate(section.m.disk.total,
                                                                                section.m.settings.thresholdPct))
                    size: 11.5
                    color: section.accent
                }
                Txt {
                    objectName: "volumeText"
                    text: qsTr("（磁盘共 %1）").arg(section.m.fmt(section.m.disk.total))
                    size: 10.5
                    color: Theme.secondary
                }
            }
            Txt {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: qsTr("后台每 10 分钟检查一次：剩余空间 ≤ 这个值就自动清；把开关关掉就只手动清")
                size: 10.5
                color: Theme.secondary
            }
        }
    }
}
