/*
 * Holds the fixed table of the home view's eight card games and builds each one's site address and
 * picture path from the settings passed in. Nothing here reads the catalog.
 */
#include "catalog/FeaturedGames.h"

namespace FeaturedGames {

const std::array<Entry, kCount>& entries() {
    // Built once on the first call, so every caller gets a reference to the same table. Four
    // entries end in ".swf" and four are HTML pages.
    static const std::array<Entry, kCount> entries{{
        {QStringLiteral("二十一点"), QStringLiteral("blackjack.swf"), QStringLiteral("blackjack.jpg")},
        {QStringLiteral("二十四点"), QStringLiteral("point24.swf"), QStringLiteral("point24.jpg")},
        {QStringLiteral("翻牌配对"), QStringLiteral("memory.swf"), QStringLiteral("memory.jpg")},
        {QStringLiteral("猜大小"), QStringLiteral("hilo.swf"), QStringLiteral("hilo.jpg")},
        {QStringLiteral("接龙"), QStringLiteral("klondike/game.html"), QStringLiteral("klondike.jpg")},
        {QStringLiteral("空当接龙"), QStringLiteral("freecell/game.html"), QStringLiteral("freecell.jpg")},
        {QStringLiteral("蜘蛛纸牌"), QStringLiteral("spider/game.html"), QStringLiteral("spider.jpg")},
        {QStringLiteral("红心大战"), QStringLiteral("hearts/game.html"), QStringLiteral("hearts.jpg")},
    }};
    return entries;
}

// A setting of "S/" or of "S" both give "S/point24.swf", with exactly one "/" between the two
// parts.
QString address(const Entry& entry, const QString& cardSiteUrl) {
    if (cardSiteUrl.endsWith(QLatin1Char('/'))) {
        return cardSiteUrl + entry.sitePath;
    }
    return cardSiteUrl + QLatin1Char('/') + entry.sitePath;
}

// Only joins the paths; whether the picture exists is not checked here.
QString picture(const Entry& entry, const QString& appPath) {
    return appPath + QStringLiteral("Resources/app/") + entry.pictureFile;
}

} // namespace FeaturedGames
