#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

struct AppState;
class HttpTextRequest;
class MessageBoxes;

// The start-up steps that run before the first window exists. Each step that fails gives up only
// itself; the sequence goes on with the next one.
namespace Startup {

inline const QString kImageErrorText = QStringLiteral("GDI+ 初始化错误。程序即将关闭。");
inline const QString kImageErrorTitle = QStringLiteral("初始化错误");
inline const QString kDiscoveryMarker = QStringLiteral("#sever=#");
// Preferred caption fonts, best first. The Windows names come first; the Linux CJK families after
// them give captions on desktops that have none of those.
inline const QString kCaptionFontPreference = QStringLiteral(
    "微软雅黑,Microsoft YaHei,宋体,Verdana,Noto Sans CJK SC,Noto Sans SC,Source Han Sans SC,"
    "WenQuanYi Micro Hei,WenQuanYi Zen Hei,Droid Sans Fallback,AR PL UMing CN");
inline const QString kFontCacheName = QStringLiteral("fontcache.dat");
inline const QString kCatalogFile = QStringLiteral("Resources/Vellorin.ocx");
inline const QString kConfigFile = QStringLiteral("Config.Dat");

// True when PNG and JPEG pictures decode: the program cannot draw without them.
bool imageSubsystemWorks();

// "Sever.html?cs=" + seconds since midnight with their fraction, on the discovery base.
QString discoveryRequestUrl(const QString& discoveryBase, QTime now);
// The text after the first marker up to the next "#" (or the end); `defaultBase` without a marker.
QString parseDiscoveryReply(const QString& reply, const QString& defaultBase);

// The caption font named in fontcache.dat when the installed font count is unchanged and the font
// still exists; nullopt when a new choice is needed (missing file, count not a number or changed).
std::optional<QString> cachedCaptionFont(const QString& appPath, const QStringList& installed);
// Sorts the installed names, takes the first preferred one and rewrites fontcache.dat (GBK, CR LF).
// Empty, and the file left alone, when none is installed.
QString chooseCaptionFont(const QString& appPath, QStringList installed);

// Reads the Main section's text setting the way start-up always has: NULs removed, spaces trimmed.
QString readTextSetting(AppState& state, const QString& key);
// "True"/"False" in any case or a decimal number; anything else is false.
bool parseFlag(const QString& text);

// Steps 1 to 9 of start-up on `programFolder`; false only when pictures cannot be drawn (the message
// box has then been shown and the program must end).
struct Environment {
    HttpTextRequest& http;
    MessageBoxes& messages;
    QStringList installedFonts;
};
bool prepareState(AppState& state, const QString& programFolder, Environment& env);

} // namespace Startup
