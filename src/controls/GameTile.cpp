#include "controls/GameTile.h"

#include "app/AppState.h"
#include "controls/CaptionResources.h"
#include "controls/PictureCacheName.h"
#include "controls/TileSkin.h"
#include "imaging/WindowsPath.h"
#include "imaging/ImageFiles.h"
#include "imaging/FileIcons.h"
#include "platform/AppFolder.h"
#include "platform/EventPump.h"
#include "platform/MouseCodes.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace {

bool IsWebAddress(const QString& text) {
    return text.contains(QLatin1String("http://")) || text.contains(QLatin1String("https://"));
}

// An extension names a picture file only when it is one plain name: the backslash-only extension
// of a web address or a Linux path may hold "/" and must not lead the lookup into other folders.
bool IsPlainExtension(const QString& ext) {
    if (ext.isEmpty() || ext == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : ext) {
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) {
            return false;
        }
    }
    return true;
}

} // namespace

GameTile::GameTile(AppState& state, QWidget* parent, QSize startSize) : QWidget(parent), state_(state) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(startSize);
    hoverPollTimer_.setInterval(kHoverPollMs);
    connect(&hoverPollTimer_, &QTimer::timeout, this, &GameTile::onHoverPoll);
    cursorSource_ = [] { return QCursor::pos(); };

    skin_ = TileSkin::shared(state_.appPath);
    captionResources_ = CaptionResources::shared(state_.captionFontFamily, state_.captionColor);
    composition_ = ImageFiles::createBitmap(startSize.width(), startSize.height());
    reDrawCaption();
    reDrawBitmap(false);
}

GameTile::~GameTile() {
    hoverPollTimer_.stop();
}

const SizedImage& GameTile::pictureSlot(int slot) const {
    return slots_.at(size_t(slot));
}

void GameTile::setCursorSource(std::function<QPoint()> source) {
    cursorSource_ = source ? std::move(source) : std::function<QPoint()>([] { return QCursor::pos(); });
}

void GameTile::loadSlot(int slot, const QString& fileName) {
    ImageFiles::loadSizedImage(state_.appPath, fileName, slots_[size_t(slot)]);
}

void GameTile::setPath(const QString& captionText, const QString& LinkPath, const QString& Default_Img,
                    const QString& Focus_Img, const QString& Down_Img, const QString& Over_Img, bool Item_BG,
                    bool Item_BK) {
    const QString& appPath = state_.appPath;
    if (!appPath.isEmpty()) {
        for (const char* folder : {"Resources", "Resources/Item", "Resources/img"}) {
            const QString path = AppFolder::resolve(appPath, QString::fromLatin1(folder));
            if (!QFileInfo(path).isDir()) {
                QDir().mkdir(path);
            }
        }
    }
    itemBK_ = Item_BK;
    itemBG_ = Item_BG;
    icoPath_ = Default_Img;
    path_ = LinkPath;
    const QString ext = WindowsPath::getExtension(LinkPath).toLower();
    caption_ = captionText;
    for (int slot = 0; slot < 4; ++slot) {
        ImageFiles::disposeSizedImage(slots_[size_t(slot)]);
    }

    if (!Default_Img.isEmpty() && IsWebAddress(Default_Img)) {
        const std::optional<QString> name = pictureCacheName(Default_Img);
        pictureFileName_ = name.value_or(QString());
        if (name) {
            const QString cached = AppFolder::resolve(appPath, QStringLiteral("Resources/img/") + *name);
            if (QFileInfo(cached).isFile()) {
                loadSlot(0, cached);
            } else {
                // A full queue drops the picture: the tile keeps its placeholder.
                state_.pictures.append(Default_Img, qint16(state_.tileIndex));
            }
        }
    } else if (!Default_Img.isEmpty()) {
        loadSlot(0, Default_Img);
        loadSlot(1, Focus_Img);
        loadSlot(2, Down_Img);
        loadSlot(3, Over_Img);
    } else if (ext == QLatin1String("lnk")) {
        // Links come with either separator here; the shortcut's folder is everything before the last.
        ShortcutInfo info;
        FileIcons::resolveShortcut(WindowsPath::getFolder(QString(path_).replace(QLatin1Char('/'), QLatin1Char('\\'))),
                               caption_, info);
        FileIcons::shortcutIcon(info, slots_[0]);
    } else if (ext == QLatin1String("exe")) {
        FileIcons::extractFileIcon(path_, 0, slots_[0]);
    } else if (IsPlainExtension(ext)) {
        const QString picture =
            AppFolder::resolve(appPath, QStringLiteral("Resources/Item/ext/") + ext + ".png");
        if (QFileInfo(picture).isFile()) {
            loadSlot(0, picture);
        }
    }
    reDrawCaption();
    reDrawBitmap(true);
}

void GameTile::setItemIndex(qint32 index) {
    index_ = index;
}

void GameTile::reDrawCaption() {
    captionPicture_ = QImage();
    if (caption_.isEmpty()) {
        captionPicture_ = ImageFiles::createBitmap(kCaptionWidth, kCaptionHeight);
        return;
    }
    captionPicture_ = ImageFiles::renderCaptionText(
        caption_, captionResources_->captionFont, captionResources_->captionFormat,
        captionResources_->captionBrush, kCaptionWidth, kCaptionHeight, kCaptionMargin);
}

const QImage& GameTile::layerImage(TileLayout::Layer layer) const {
    using TileLayout::Layer;
    switch (layer) {
    case Layer::DownPicture:
        return skin_->downPicture.image;
    case Layer::OverPicture:
        return skin_->overPicture.image;
    case Layer::FocusPicture:
        return skin_->focusPicture.image;
    case Layer::Slot0:
        return slots_[0].image;
    case Layer::Slot1:
        return slots_[1].image;
    case Layer::FramePicture:
        return skin_->framePicture.image;
    case Layer::PlaceholderPicture:
        return skin_->placeholderPicture.image;
    case Layer::Caption:
        return captionPicture_;
    }
    return captionPicture_;
}

void GameTile::reDrawBitmap(bool RefreshCtl) {
    doEvents();
    if (!composition_.isNull()) {
        composition_.fill(Qt::transparent);
        TileLayout::Input input;
        input.itemBG = itemBG_;
        input.itemBK = itemBK_;
        input.pressed = pressed_;
        input.hovered = hovered_;
        input.focused = focused_;
        input.iconState = state_.iconState;
        input.slot0HasPicture = slots_[0].hasPicture();
        input.tile = size();
        input.down = QSize(skin_->downPicture.Width, skin_->downPicture.Height);
        input.over = QSize(skin_->overPicture.Width, skin_->overPicture.Height);
        input.focus = QSize(skin_->focusPicture.Width, skin_->focusPicture.Height);
        input.placeholder = QSize(skin_->placeholderPicture.Width, skin_->placeholderPicture.Height);
        input.caption =
            captionPicture_.isNull() ? QSize(kCaptionWidth, kCaptionHeight) : captionPicture_.size();

        QPainter painter(&composition_);
        if (painter.isActive()) {
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            for (const TileLayout::Draw& draw : TileLayout::layers(input)) {
                const QImage& image = layerImage(draw.layer);
                if (!image.isNull() && draw.rect.isValid()) {
                    painter.drawImage(draw.rect, image);
                }
            }
        }
    }
    emit pictureChanged();
    if (RefreshCtl) {
        refresh();
    }
}

void GameTile::refresh() {
    update();
}

void GameTile::paintEvent(QPaintEvent* /*event*/) {
    if (composition_.isNull()) {
        return;
    }
    QPainter painter(this);
    if (composition_.size() != size()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter.drawImage(rect(), composition_);
}

void GameTile::mousePressEvent(QMouseEvent* event) {
    afterDoubleClick_ = false;
    pressed_ = true;
    reDrawBitmap(true);
    emit pressed(MouseCodes::Buttons(event->button()), MouseCodes::shift(event->modifiers()), float(event->position().x()),
                   float(event->position().y()));
}

void GameTile::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = false;
    reDrawBitmap(true);
    emit released(MouseCodes::Buttons(event->button()), MouseCodes::shift(event->modifiers()), float(event->position().x()),
                 float(event->position().y()));
    // The release that ends a double click is no click of its own.
    const bool click = !afterDoubleClick_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    afterDoubleClick_ = false;
    if (click) {
        emit clicked();
    }
}

void GameTile::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    afterDoubleClick_ = true;
    emit doubleClicked();
}

void GameTile::mouseMoveEvent(QMouseEvent* event) {
    if (!hovered_ && !pressed_) {
        hovered_ = true;
        hoverPollTimer_.start();
        reDrawBitmap(true);
    }
    emit hovered(MouseCodes::Buttons(event->buttons()), MouseCodes::shift(event->modifiers()), float(event->position().x()),
                   float(event->position().y()));
}

void GameTile::focusInEvent(QFocusEvent* /*event*/) {
    focused_ = true;
    reDrawBitmap(true);
}

void GameTile::focusOutEvent(QFocusEvent* /*event*/) {
    focused_ = false;
    reDrawBitmap(true);
}

void GameTile::pollHover() {
    onHoverPoll();
}

void GameTile::onHoverPoll() {
    doEvents();
    if (!hovered_) {
        return;
    }
    const QPoint origin =
        parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) + pos() : mapToGlobal(QPoint(0, 0));
    if (TileLayout::hoverContains(origin, size(), cursorSource_())) {
        return;
    }
    hovered_ = false;
    reDrawBitmap(true);
    hoverPollTimer_.stop();
    emit left();
}
