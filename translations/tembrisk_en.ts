<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BrowseView</name>
    <message>
        <source>&gt;&gt; 全部分类</source>
        <translation>&gt;&gt; All categories</translation>
    </message>
    <message>
        <source>&gt;&gt; 全部游戏</source>
        <translation>&gt;&gt; All games</translation>
    </message>
    <message>
        <source>&gt;&gt; 搜索：</source>
        <translation>&gt;&gt; Search: </translation>
    </message>
</context>
<context>
    <name>GameDetails</name>
    <message>
        <source>暂无简介</source>
        <translation>Not given</translation>
    </message>
    <message>
        <source>暂无软件简介...</source>
        <translation>No description yet...</translation>
    </message>
    <message>
        <source>暂无</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>GameLaunch</name>
    <message>
        <source>暂无</source>
        <translation>None yet</translation>
    </message>
</context>
<context>
    <name>GameSaves</name>
    <message>
        <source>无法读取游戏存档，没有导出。</source>
        <translation>Could not read the game saves; nothing was exported.</translation>
    </message>
    <message>
        <source>还没有任何游戏存档可以导出。</source>
        <translation>There are no game saves to export yet.</translation>
    </message>
    <message>
        <source>这个游戏还没有存档可以导出。</source>
        <translation>This game has no saves to export yet.</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Could not write %1: %2</translation>
    </message>
    <message>
        <source>已导出 %1 个存档到 %2</source>
        <translation>Exported %1 save(s) to %2</translation>
    </message>
    <message>
        <source>无法打开 %1：%2</source>
        <translation>Could not open %1: %2</translation>
    </message>
    <message>
        <source>无法读取本机的游戏存档，没有导入。</source>
        <translation>Could not read the game saves on this computer; nothing was imported.</translation>
    </message>
    <message>
        <source>无法写入游戏存档，没有导入。</source>
        <translation>Could not write the game saves; nothing was imported.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>类型:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>大小:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>标签:</source>
        <translation>Tags:</translation>
    </message>
    <message>
        <source>换一批</source>
        <translation>More</translation>
    </message>
    <message>
        <source>帮我选</source>
        <translation>Pick one</translation>
    </message>
    <message>
        <source>分类：</source>
        <translation>Types:</translation>
    </message>
    <message>
        <source>Tembrisk游戏全集</source>
        <translation>All Tembrisk games</translation>
    </message>
    <message>
        <source>&gt;&gt; 全部分类</source>
        <translation>&gt;&gt; All categories</translation>
    </message>
    <message>
        <source>发现新版本，正在更新到最新版。。。</source>
        <translation>Updating to the new version... </translation>
    </message>
    <message>
        <source>分类</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>搜索游戏</source>
        <translation>Search games</translation>
    </message>
    <message>
        <source>离线模式</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>搜索游戏：名称或拼音首字母</source>
        <translation>Search: name or pinyin initials</translation>
    </message>
    <message>
        <source>没有找到相关游戏</source>
        <translation>No matching games</translation>
    </message>
    <message>
        <source>还没有玩过游戏</source>
        <translation>No games played yet</translation>
    </message>
    <message>
        <source>还没有收藏游戏：在游戏上点右键，选“收藏”</source>
        <translation>No favourites yet: right-click a game and choose &quot;Favourite&quot;</translation>
    </message>
    <message>
        <source>还没有下载过游戏</source>
        <translation>No games downloaded yet</translation>
    </message>
    <message>
        <source>收藏</source>
        <translation>Favourite</translation>
    </message>
    <message>
        <source>取消收藏</source>
        <translation>Remove from favourites</translation>
    </message>
    <message>
        <source>开始游戏</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>关于…</source>
        <translation>About…</translation>
    </message>
</context>
<context>
    <name>MovieFailurePanel</name>
    <message>
        <source>游戏无法运行</source>
        <translation>The game cannot run</translation>
    </message>
    <message>
        <source>重新开始</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>复制错误信息</source>
        <translation>Copy the error</translation>
    </message>
    <message>
        <source>已复制</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>重新开始也不行的话，请复制错误信息，告诉游戏盒的管理员。</source>
        <translation>If starting again does not help, copy the error and send it to whoever runs the game box.</translation>
    </message>
    <message>
        <source>游戏编号 %1。重新开始也不行的话，请把编号和错误信息告诉游戏盒的管理员。</source>
        <translation>Game number %1. If starting again does not help, send the number and the error to whoever runs the game box.</translation>
    </message>
</context>
<context>
    <name>Navigation</name>
    <message>
        <source>Tembrisk游戏合集</source>
        <translation>Tembrisk games</translation>
    </message>
    <message>
        <source>最新免费网页游戏推荐</source>
        <translation>New free web games</translation>
    </message>
    <message>
        <source>热门单机小游戏大全</source>
        <translation>Popular small games</translation>
    </message>
    <message>
        <source>小游戏分类大全</source>
        <translation>Games by category</translation>
    </message>
</context>
<context>
    <name>OfflinePage</name>
    <message>
        <source>亲，该功能需要联网使用！</source>
        <translation>Sorry, this needs an Internet connection!</translation>
    </message>
</context>
<context>
    <name>OfflinePlay</name>
    <message>
        <source>该游戏需要联网才能下载</source>
        <translation>This game needs an Internet connection to download</translation>
    </message>
</context>
<context>
    <name>PageBuilder</name>
    <message>
        <source>款</source>
        <translation> games</translation>
    </message>
    <message>
        <source>个分类</source>
        <translation> categories</translation>
    </message>
    <message>
        <source>最近玩过</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>我的收藏</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>已下载</source>
        <translation>Downloaded</translation>
    </message>
</context>
<context>
    <name>PlayerWindow</name>
    <message>
        <source>下载失败</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>下载失败（文件校验不符）</source>
        <translation>Download damaged</translation>
    </message>
    <message>
        <source>，点击重试</source>
        <translation>, click to retry</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>详情</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>导出存档</source>
        <translation>Export saves</translation>
    </message>
    <message>
        <source>导入存档</source>
        <translation>Import saves</translation>
    </message>
    <message>
        <source>Tembrisk 存档 (*.tbsave)</source>
        <translation>Tembrisk saves (*.tbsave)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>音量…</source>
        <translation>Volume…</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>画质</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>低</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>导出存档…</source>
        <translation>Export saves…</translation>
    </message>
    <message>
        <source>导入存档…</source>
        <translation>Import saves…</translation>
    </message>
    <message>
        <source>重新开始</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>截图</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>播放器菜单</source>
        <translation>Player menu</translation>
    </message>
    <message>
        <source>无法保存播放器设置：%1</source>
        <translation>Could not save the player settings: %1</translation>
    </message>
    <message>
        <source>已静音（Ctrl+M 恢复声音）</source>
        <translation>Muted (Ctrl+M for sound)</translation>
    </message>
    <message>
        <source>声音已打开</source>
        <translation>Sound on</translation>
    </message>
    <message>
        <source>截图没有保存：无法写入 %1</source>
        <translation>Screenshot not saved: cannot write to %1</translation>
    </message>
    <message>
        <source>截图已保存到 %1</source>
        <translation>Screenshot saved to %1</translation>
    </message>
    <message>
        <source>已在浏览器中打开 %1</source>
        <translation>Opened %1 in the browser</translation>
    </message>
    <message>
        <source>游戏已重新开始。</source>
        <translation> The game has restarted.</translation>
    </message>
    <message>
        <source>游戏文件已损坏，无法运行。</source>
        <translation>The game file is damaged and cannot run.</translation>
    </message>
    <message>
        <source>找不到游戏文件。</source>
        <translation>The game file cannot be found.</translation>
    </message>
    <message>
        <source>游戏的脚本出错，游戏停止了。</source>
        <translation>The game&apos;s script failed and the game stopped.</translation>
    </message>
    <message>
        <source>游戏地址无效。</source>
        <translation>The game&apos;s address is not valid.</translation>
    </message>
    <message>
        <source>Flash 播放器无法运行这个游戏。</source>
        <translation>The Flash player cannot run this game.</translation>
    </message>
    <message>
        <source>游戏一直没有显示任何画面，文件可能已经损坏。</source>
        <translation>The game never showed anything; its file may be damaged.</translation>
    </message>
</context>
<context>
    <name>SaveArchive</name>
    <message>
        <source>存档文件太大，不是 Tembrisk 导出的存档。</source>
        <translation>The save file is too large to be one exported by Tembrisk.</translation>
    </message>
    <message>
        <source>这不是 Tembrisk 的存档文件。</source>
        <translation>This is not a Tembrisk save file.</translation>
    </message>
    <message>
        <source>存档文件已损坏（文件头不完整）。</source>
        <translation>The save file is damaged (incomplete header).</translation>
    </message>
    <message>
        <source>这个存档文件来自更新版本的 Tembrisk（格式 %1），请先更新。</source>
        <translation>This save file comes from a newer Tembrisk (format %1); please update first.</translation>
    </message>
    <message>
        <source>存档文件已损坏（内容不完整）。</source>
        <translation>The save file is damaged (incomplete contents).</translation>
    </message>
    <message>
        <source>存档文件已损坏（校验和不符），没有导入任何存档。</source>
        <translation>The save file is damaged (checksum mismatch); no saves were imported.</translation>
    </message>
    <message>
        <source>存档文件已损坏（内容无法读取），没有导入任何存档。</source>
        <translation>The save file is damaged (contents unreadable); no saves were imported.</translation>
    </message>
    <message>
        <source>导入了 %1 个存档，更新了 %2 个</source>
        <translation>Imported %1 save(s), updated %2</translation>
    </message>
    <message>
        <source>，%1 个本来就相同</source>
        <translation>, %1 already the same</translation>
    </message>
    <message>
        <source>；%1 个本机存档较新或无法比较新旧，已保留本机的</source>
        <translation>; kept %1 save(s) on this computer that are newer or cannot be compared</translation>
    </message>
</context>
<context>
    <name>SavesTransfer</name>
    <message>
        <source>Tembrisk 存档 (*.tbsave);;所有文件 (*)</source>
        <translation>Tembrisk saves (*.tbsave);;All files (*)</translation>
    </message>
    <message>
        <source>导出存档</source>
        <translation>Export saves</translation>
    </message>
    <message>
        <source>导入存档</source>
        <translation>Import saves</translation>
    </message>
</context>
<context>
    <name>SelfUpdate</name>
    <message>
        <source>发现新版本，正在更新到最新版。。。</source>
        <translation>Updating to the new version... </translation>
    </message>
    <message>
        <source>软件需要更新，请等待更新完成后重新启动！</source>
        <translation>The program needs an update. Please start it again once the update has finished!</translation>
    </message>
    <message>
        <source>新版本下载失败，请稍后重新启动再试。</source>
        <translation>The new version could not be downloaded. Please start the program again later.</translation>
    </message>
    <message>
        <source>新版本无法验证，已放弃本次更新。</source>
        <translation>The new version could not be verified; this update was abandoned.</translation>
    </message>
    <message>
        <source>新版本的安装程序无法启动。</source>
        <translation>The installer of the new version could not be started.</translation>
    </message>
    <message>
        <source>提供的版本 %1 并不比当前版本 %2 新，已放弃本次更新。</source>
        <translation>The offered version %1 is not newer than the running version %2; this update was abandoned.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>设置 - Tembrisk</source>
        <translation>Settings - Tembrisk</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>游戏</source>
        <translation>Games</translation>
    </message>
    <message>
        <source>隐私</source>
        <translation>Privacy</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>LGPL-3.0（或 GPL-2.0/GPL-3.0）</source>
        <translation>LGPL-3.0 (or GPL-2.0/GPL-3.0)</translation>
    </message>
    <message>
        <source>MIT 或 Apache-2.0</source>
        <translation>MIT or Apache-2.0</translation>
    </message>
    <message>
        <source>Noto Sans CJK 字体</source>
        <translation>Noto Sans CJK fonts</translation>
    </message>
    <message>
        <source>图标、图片与皮肤</source>
        <translation>Icons, pictures, skins</translation>
    </message>
    <message>
        <source>Tembrisk 开发者绘制，随程序分发</source>
        <translation>Drawn by the Tembrisk developers, shipped with the program</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>选中的皮肤立即用于所有窗口，下次启动时仍然有效。</source>
        <translation>The chosen skin applies to every window at once and stays at the next start.</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>As the system</translation>
    </message>
    <message>
        <source>界面语言在下次启动时生效。</source>
        <translation>The language changes at the next start.</translation>
    </message>
    <message>
        <source>语言已保存，下次启动时生效</source>
        <translation>Language saved; it changes at the next start</translation>
    </message>
    <message>
        <source>已换成皮肤“%1”</source>
        <translation>Skin changed to &quot;%1&quot;</translation>
    </message>
    <message>
        <source>默认音量</source>
        <translation>Default volume</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>画面质量</source>
        <translation>Picture quality</translation>
    </message>
    <message>
        <source>高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>低（旧电脑上更流畅）</source>
        <translation>Low (smoother on old computers)</translation>
    </message>
    <message>
        <source>游戏窗口最小化时暂停游戏</source>
        <translation>Pause the game while its window is minimised</translation>
    </message>
    <message>
        <source>这些设置用于之后打开的每个游戏，游戏窗口菜单里的改动也会记在这里。</source>
        <translation>These settings apply to every game opened from now on; changes made in the game window&apos;s menu are kept here too.</translation>
    </message>
    <message>
        <source>游戏设置已保存</source>
        <translation>Game settings saved</translation>
    </message>
    <message>
        <source>发送使用统计</source>
        <translation>Send usage statistics</translation>
    </message>
    <message>
        <source>关闭后盒子不再发出任何统计请求（启动、切换页面、开始游戏都不发）；查找服务器、图片、游戏下载和更新检查照常进行。</source>
        <translation>When off, the box sends no statistics requests at all (not at start, on page changes or when a game starts); finding the server, pictures, game downloads and the update check go on as usual.</translation>
    </message>
    <message>
        <source>盒子的服务器（正在查找）</source>
        <translation>the box&apos;s server (being looked for)</translation>
    </message>
    <message>
        <source>盒子的服务器（现在离线，什么也不发）</source>
        <translation>the box&apos;s server (offline now, nothing is sent)</translation>
    </message>
    <message>
        <source>盒子的服务器 %1</source>
        <translation>the box&apos;s server %1</translation>
    </message>
    <message>
        <source>开启时，盒子把你打开的页面名称（首页、热门、最新、分类）和你开始的游戏名称发送到%1的 xyxtj.html，不发送其他内容。</source>
        <translation>When on, the box sends the names of the pages you open (home, hot, new, categories) and of the games you start to xyxtj.html on %1, and nothing else.</translation>
    </message>
    <message>
        <source>已开启使用统计</source>
        <translation>Usage statistics on</translation>
    </message>
    <message>
        <source>已关闭使用统计</source>
        <translation>Usage statistics off</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>游戏、存档和列表</source>
        <translation>Games, saves, lists</translation>
    </message>
    <message>
        <source>图片缓存</source>
        <translation>Picture cache</translation>
    </message>
    <message>
        <source>设置文件</source>
        <translation>Settings file</translation>
    </message>
    <message>
        <source>设置保存在 %1</source>
        <translation>Settings are kept in %1</translation>
    </message>
    <message>
        <source>清除“最近玩过”</source>
        <translation>Clear &quot;Recent&quot;</translation>
    </message>
    <message>
        <source>“最近玩过”没能清除</source>
        <translation>&quot;Recent&quot; could not be cleared</translation>
    </message>
    <message>
        <source>“最近玩过”已清空</source>
        <translation>&quot;Recent&quot; cleared</translation>
    </message>
    <message>
        <source>导出存档…</source>
        <translation>Export saves…</translation>
    </message>
    <message>
        <source>导入存档…</source>
        <translation>Import saves…</translation>
    </message>
    <message>
        <source>&lt;b&gt;Tembrisk 游戏盒&lt;/b&gt;&#x3000;版本 %1&lt;br&gt;服务器：%2</source>
        <translation>&lt;b&gt;Tembrisk game box&lt;/b&gt;  version %1&lt;br&gt;Server: %2</translation>
    </message>
    <message>
        <source>正在查找</source>
        <translation>looking for it</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>随程序分发的组件及其许可（全文在程序文件夹的 licenses 里）</source>
        <translation>Shipped components and their licences (full texts in the licenses folder)</translation>
    </message>
    <message>
        <source>

找不到许可全文：%1</source>
        <translation>

The licence text is missing: %1</translation>
    </message>
    <message>
        <source>默认（内置）</source>
        <translation>Default (built in)</translation>
    </message>
    <message>
        <source>文泉驿微米黑字体（游戏中的文字）</source>
        <translation>WenQuanYi Micro Hei font (text in games)</translation>
    </message>
    <message>
        <source>Apache-2.0 或 GPL-3.0（附字体例外）</source>
        <translation>Apache-2.0 or GPL-3.0 (with the font exception)</translation>
    </message>
</context>
<context>
    <name>SettingsWriter</name>
    <message>
        <source>没有设置文件，设置只在本次运行有效</source>
        <translation>There is no settings file; the setting lasts for this run only</translation>
    </message>
    <message>
        <source>设置文件 %1 是只读的：这项设置只在本次运行有效，文件里仍是原来的值</source>
        <translation>The settings file %1 is read-only: this setting lasts for this run only and the file keeps its old value</translation>
    </message>
    <message>
        <source>无法写入设置文件 %1：这项设置只在本次运行有效</source>
        <translation>Cannot write the settings file %1: this setting lasts for this run only</translation>
    </message>
</context>
<context>
    <name>SkinnedFrame</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximise</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>还原(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>移动(&amp;M)</source>
        <translation>&amp;Move</translation>
    </message>
    <message>
        <source>大小(&amp;S)</source>
        <translation>&amp;Size</translation>
    </message>
    <message>
        <source>最小化(&amp;N)</source>
        <translation>Mi&amp;nimise</translation>
    </message>
    <message>
        <source>最大化(&amp;X)</source>
        <translation>Ma&amp;ximise</translation>
    </message>
    <message>
        <source>关闭(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>GDI+ 初始化错误。程序即将关闭。</source>
        <translation>Pictures cannot be drawn (no PNG/JPEG support). The program will close.</translation>
    </message>
    <message>
        <source>初始化错误</source>
        <translation>Start-up error</translation>
    </message>
</context>
<context>
    <name>WebModule</name>
    <message>
        <source>无法显示网页：缺少网页组件 %1</source>
        <translation>Cannot show web pages: the web component %1 is missing</translation>
    </message>
</context>
</TS>
