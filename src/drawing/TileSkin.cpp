/*
 * Reads the five tile pictures once per folder and shares them through a weak pointer that the
 * caller owns.
 */
#include "drawing/TileSkin.h"

#include "imaging/ImageFiles.h"

std::shared_ptr<const TileSkin> TileSkin::shared(std::weak_ptr<const TileSkin>& cache,
                                                 const QString& appPath) {
    std::shared_ptr<const TileSkin> skin = cache.lock();
    // A new skin is read when the cached one has expired or belongs to another folder, and the
    // cache then points at it. A skin already handed out stays alive for as long as its holders
    // keep it.
    if (!skin || skin->appPath_ != appPath) {
        skin = std::make_shared<const TileSkin>(appPath);
        cache = skin;
    }
    return skin;
}

TileSkin::TileSkin(const QString& appPath) : appPath_(appPath) {
    ImageFiles::loadSizedImage(appPath, QStringLiteral("Item/item_focus.png"), focusPicture, 92, 92);
    ImageFiles::loadSizedImage(appPath, QStringLiteral("Item/item_down.png"), downPicture, 92, 92);
    ImageFiles::loadSizedImage(appPath, QStringLiteral("Item/item_over.png"), overPicture, 92, 92);
    ImageFiles::loadSizedImage(appPath, QStringLiteral("Item/item_back.png"), framePicture, 48, 48);
    ImageFiles::loadSizedImage(appPath, QStringLiteral("Item/item.png"), placeholderPicture, 48, 48);
}
