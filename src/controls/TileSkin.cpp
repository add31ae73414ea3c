/*
 * Loads the tile pictures for one program folder and shares one loaded set among callers while any
 * caller still holds it.
 */
#include "controls/TileSkin.h"

#include "imaging/mGdip.h"

std::shared_ptr<const TileSkin> TileSkin::Shared(const QString& appPath) {
    // The static weak_ptr keeps no skin alive by itself. Asking for another folder replaces the
    // one remembered, while tiles that hold the old skin keep theirs.
    static std::weak_ptr<const TileSkin> current;
    std::shared_ptr<const TileSkin> skin = current.lock();
    if (!skin || skin->appPath_ != appPath) {
        skin = std::make_shared<const TileSkin>(appPath);
        current = skin;
    }
    return skin;
}

TileSkin::TileSkin(const QString& appPath) : appPath_(appPath) {
    mGdip::LoadSizedImage(appPath, QStringLiteral("Item/item_focus.png"), FocusPicture, 92, 92);
    mGdip::LoadSizedImage(appPath, QStringLiteral("Item/item_down.png"), DownPicture, 92, 92);
    mGdip::LoadSizedImage(appPath, QStringLiteral("Item/item_over.png"), OverPicture, 92, 92);
    mGdip::LoadSizedImage(appPath, QStringLiteral("Item/item_back.png"), FramePicture, 48, 48);
    mGdip::LoadSizedImage(appPath, QStringLiteral("Item/item.png"), PlaceholderPicture, 48, 48);
}
