<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AutoSection</name>
    <message>
        <source>自动清理</source>
        <translation>Automatic cleaning</translation>
    </message>
    <message>
        <source>开机自动运行</source>
        <translation>Run at login</translation>
    </message>
    <message>
        <source>登录后自动起后台守护（每 10 分钟检查一次；关掉窗口也会跑）</source>
        <translation>Starts the background agent at login (checks every 10 minutes; runs with the window closed too)</translation>
    </message>
    <message>
        <source>① 定时清理</source>
        <translation>① Scheduled cleaning</translation>
    </message>
    <message>
        <source>每隔一段时间自动清一次</source>
        <translation>Cleans automatically at a fixed interval</translation>
    </message>
    <message>
        <source>每</source>
        <translation>Clean every</translation>
    </message>
    <message>
        <source>定时清理间隔：%1</source>
        <translation>Cleaning interval: %1</translation>
    </message>
    <message>
        <source>24 小时（每天）</source>
        <translation>24 hours (daily)</translation>
    </message>
    <message numerus="yes">
        <source>%n 小时</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message>
        <source>自动清理一次</source>
        <translation>automatically</translation>
    </message>
    <message>
        <source>② 空间不足时清理</source>
        <translation>② Clean when space runs low</translation>
    </message>
    <message>
        <source>剩余空间低于设定比例时自动清</source>
        <translation>Cleans automatically when free space falls below a share you set</translation>
    </message>
    <message>
        <source>剩余空间低于 %1% 时自动清理</source>
        <translation>Clean automatically when free space falls below %1%</translation>
    </message>
    <message>
        <source>低于 %1%</source>
        <translation>Below %1%</translation>
    </message>
    <message>
        <source>满（0% 空余）</source>
        <translation>Full (0% free)</translation>
    </message>
    <message>
        <source>空（100%）</source>
        <translation>Empty (100% free)</translation>
    </message>
    <message>
        <source>≈ 剩余 %1 时开始清理</source>
        <translation>≈ cleaning starts at %1 free</translation>
    </message>
    <message>
        <source>（磁盘共 %1）</source>
        <translation>(disk size %1)</translation>
    </message>
    <message>
        <source>后台每 10 分钟检查一次：剩余空间 ≤ 这个值就自动清；把开关关掉就只手动清</source>
        <translation>Checked every 10 minutes in the background: at or below this free space it cleans; switch it off to clean only by hand</translation>
    </message>
</context>
<context>
    <name>CatSize</name>
    <message>
        <source>正在计算…</source>
        <translation>Calculating…</translation>
    </message>
    <message>
        <source>可释放 %1</source>
        <translation>Can free %1</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>查看会删除的内容</source>
        <translation>Show what would be deleted</translation>
    </message>
</context>
<context>
    <name>CatsSection</name>
    <message>
        <source>清理范围（都会清，可单独关掉）</source>
        <translation>What is cleaned (each can be switched off)</translation>
    </message>
    <message>
        <source>不清理的位置</source>
        <translation>Never cleaned</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>AI 帮你盯着磁盘 · 自动清理 · 解放双手</source>
        <translation>AI watches your disk · cleans automatically · hands free</translation>
    </message>
    <message>
        <source>检查更新中…</source>
        <translation>Checking for updates…</translation>
    </message>
    <message>
        <source>发现新版本 v%1</source>
        <translation>New version v%1</translation>
    </message>
    <message>
        <source>去下载 v%1</source>
        <translation>Download v%1</translation>
    </message>
    <message>
        <source>去下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>无法检查更新</source>
        <translation>Cannot check for updates</translation>
    </message>
    <message>
        <source>已是最新</source>
        <translation>Up to date</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>正在清理…</source>
        <translation>Cleaning…</translation>
    </message>
    <message>
        <source>立即清理</source>
        <translation>Clean now</translation>
    </message>
    <message>
        <source>可用空间</source>
        <translation>Free space</translation>
    </message>
    <message>
        <source>（%1%）</source>
        <translation>(%1%)</translation>
    </message>
    <message>
        <source>共 %1</source>
        <translation>of %1</translation>
    </message>
    <message>
        <source>已经低于你设的 %1% 了 → 下一次后台检查（≤10 分钟）会自动清理</source>
        <translation>Already below your %1% → the next background check (≤10 minutes) cleans automatically</translation>
    </message>
    <message>
        <source>低于 %1% 时自动清理（当前 %2%）</source>
        <translation>Cleans automatically below %1% (now %2%)</translation>
    </message>
    <message>
        <source>未开启「空间不足时清理」</source>
        <translation>“Clean when space runs low” is off</translation>
    </message>
</context>
<context>
    <name>FolderPicker</name>
    <message>
        <source>选择不清理的文件夹</source>
        <translation>Choose a folder never to clean</translation>
    </message>
</context>
<context>
    <name>Footer</name>
    <message>
        <source>后台守护已开启（每 10 分钟检查一次，不用开着这个窗口）</source>
        <translation>Background agent on (checks every 10 minutes, no need to keep this window open)</translation>
    </message>
    <message>
        <source>%1 · 开机自动起</source>
        <translation>%1 · starts at login</translation>
    </message>
    <message>
        <source>后台守护未安装（点一下开关让它重新装）</source>
        <translation>Background agent not installed (flip a switch to install it again)</translation>
    </message>
    <message>
        <source>自动清理未开启 —— 打开上面任意一个方案后，关掉窗口也会在后台跑</source>
        <translation>Automatic cleaning is off — turn on either plan above and it runs in the background, window closed or not</translation>
    </message>
    <message>
        <source>上次：%1</source>
        <translation>Last: %1</translation>
    </message>
    <message numerus="yes">
        <source>未能删除 %n 项</source>
        <translation>
            <numerusform>Could not delete %n item</numerusform>
            <numerusform>Could not delete %n items</numerusform>
        </translation>
    </message>
    <message>
        <source>查看未能删除的内容和原因</source>
        <translation>Show what could not be deleted, and why</translation>
    </message>
    <message>
        <source>累计释放：%1</source>
        <translation>Total freed: %1</translation>
    </message>
</context>
<context>
    <name>KeepView</name>
    <message>
        <source>不清理的位置</source>
        <translation>Never cleaned</translation>
    </message>
    <message>
        <source>这些位置和它们里面的一切，任何清理都不会删除。</source>
        <translation>No clean ever deletes these places or anything inside them.</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>移除 %1</source>
        <translation>Remove %1</translation>
    </message>
    <message>
        <source>移出不清理的位置，以后按规则清理</source>
        <translation>Take it off this list; it is cleaned by the rules again</translation>
    </message>
    <message>
        <source>还没有。可以在清理范围某一类的列表里点「保留」，或在这里添加文件夹。</source>
        <translation>None yet. Click “Keep” in a category&apos;s list, or add a folder here.</translation>
    </message>
    <message>
        <source>添加文件夹…</source>
        <translation>Add a folder…</translation>
    </message>
</context>
<context>
    <name>LastReport</name>
    <message>
        <source>手动</source>
        <translation>manual</translation>
    </message>
    <message>
        <source>手动（命令行）</source>
        <translation>manual (command line)</translation>
    </message>
    <message>
        <source>空间不足（可用 %1% ≤ %2%）</source>
        <translation>low space (%1% free ≤ %2%)</translation>
    </message>
    <message>
        <source>%1 · %2 · 释放 %3 %4</source>
        <translation>%1 · %2 · freed %3 %4</translation>
    </message>
    <message>
        <source> + </source>
        <translation> + </translation>
    </message>
    <message numerus="yes">
        <source>定时（每 %n 小时）</source>
        <translation>
            <numerusform>scheduled (every %n hour)</numerusform>
            <numerusform>scheduled (every %n hours)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>滚动窗口内容</source>
        <translation>Scroll the window&apos;s content</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>1 小时内</source>
        <translation>less than an hour ago</translation>
    </message>
    <message numerus="yes">
        <source>及另外 %n 项，共 %1</source>
        <translation>
            <numerusform>and %n more item, %1 in all</numerusform>
            <numerusform>and %n more items, %1 in all</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 天前</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 小时前</source>
        <translation>
            <numerusform>%n hour ago</numerusform>
            <numerusform>%n hours ago</numerusform>
        </translation>
    </message>
    <message>
        <source>%1放进回收站</source>
        <translation>trashed %1</translation>
    </message>
</context>
<context>
    <name>PreviewList</name>
    <message>
        <source>%1 · 将删除的内容</source>
        <translation>%1 · what will be deleted</translation>
    </message>
    <message>
        <source>正在计算…</source>
        <translation>Calculating…</translation>
    </message>
    <message numerus="yes">
        <source>%n 项 · 可释放 %1</source>
        <translation>
            <numerusform>%n item · can free %1</numerusform>
            <numerusform>%n items · can free %1</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 · %2 · 其中一部分会留下</source>
        <translation>%1 · %2 · part of it stays</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>保留 %1</source>
        <translation>Keep %1</translation>
    </message>
    <message>
        <source>加入不清理的位置，以后不再删除</source>
        <translation>Add it to the places never cleaned, so it is never deleted</translation>
    </message>
    <message>
        <source>名称不是有效的 UTF-8，无法加入不清理的位置</source>
        <translation>Its name is not valid UTF-8, so it cannot be kept</translation>
    </message>
    <message>
        <source>现在没有要删除的内容</source>
        <translation>Nothing to delete now</translation>
    </message>
</context>
<context>
    <name>ResistedList</name>
    <message numerus="yes">
        <source>未能删除 %n 项</source>
        <translation>
            <numerusform>Could not delete %n item</numerusform>
            <numerusform>Could not delete %n items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 项未列出</source>
        <translation>
            <numerusform>%n more item not listed</numerusform>
            <numerusform>%n more items not listed</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ScrollList</name>
    <message>
        <source>滚动列表</source>
        <translation>Scroll the list</translation>
    </message>
</context>
<context>
    <name>Sheet</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
