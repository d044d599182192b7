import QtQuick
import Tavrin.Ui
import QtQuick.Layouts

// Whether the background agent is in place, what the last clean did, the total so far.
ColumnLayout {
    id: footer
    required property Model m
    // Read from the store and the agent's file, not from the model, afresh whenever the
    // model changes or saves.
    readonly property var agent: m.agentState
    readonly property string running: qsTr("后台守护已开启（每 10 分钟检查一次，不用开着这个窗口）")

    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Rectangle {
            objectName: "statusDot"
            implicitWidth: 7
            implicitHeight: 7
            radius: 3.5
            color: footer.agent.anyAutoOn ? Theme.green : Theme.secondary
            opacity: footer.agent.anyAutoOn ? 0.85 : 0.4
        }
        Txt {
            objectName: "statusText"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            size: 11
            color: Theme.secondary
            text: footer.agent.agentInstalled && footer.agent.launchAtLogin ? qsTr("%1 · 开机自动起").arg(footer.running)
                : footer.agent.agentInstalled ? footer.running
                : footer.agent.anyAutoOn || footer.agent.launchAtLogin ? qsTr("后台守护未安装（点一下开关让它重新装）")
                : qsTr("自动清理未开启 —— 打开上面任意一个方案后，关掉窗口也会在后台跑")
        }
    }
    Txt {
        objectName: "lastReportText"
        Layout.fillWidth: true
        visible: footer.m.cleaning.lastReport !== ""
        text: qsTr("上次：%1").arg(footer.m.cleaning.lastReport)
        size: 11
        color: Theme.secondary
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    // After a clean of this window that left something behind; the list is one click away.
    LinkButton {
        objectName: "resistedLink"
        visible: footer.m.cleaning.resistedCount > 0
        text: qsTr("未能删除 %n 项", "", footer.m.cleaning.resistedCount)
        Accessible.description: qsTr("查看未能删除的内容和原因")
        onClicked: resistedView.get().show(this)
    }
    OnDemand {
        id: resistedView
        holder: footer
        source: "ResistedList.qml"
        properties: ({ m: footer.m })
    }
    Txt {
        objectName: "totalFreedText"
        visible: footer.m.cleaning.totalFreed >= 1
        text: qsTr("累计释放：%1").arg(footer.m.fmt(footer.m.cleaning.totalFreed))
        size: 11
        color: Theme.secondary
    }
}
