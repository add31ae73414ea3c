#include "controls/GameTile.h"

#include "app/AppState.h"
#include "controls/CaptionResources.h"
#include "controls/PictureCacheName.h"
#include "controls/TileSkin.h"
#include "imaging/WindowsPath.h"
#include "imaging/ImageFiles.h"
#include "imaging/FileIcons.h"
#include "platform/AppFolder.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace {

bool isWebAddress(const QString& text) {
    return text.contains(QLatin1String("http://")) || text.contains(QLatin1String("https://"));
}

// An extension names a picture file only when it is one plain name: the backslash-only extension
// of a web address or a Linux path may hold "/" and must not lead the lookup into other folders.
bool isPlainExtension(const QString& ext) {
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

    skin_ = TileSkin::shared(state_.tileSkin, state_.appPath);
    captionResources_ =
        CaptionResources::shared(state_.captionResources, state_.captionFontFamily, state_.captionColor);
    composition_ = ImageFiles::createBitmap(startSize.width(), startSize.height());
    reDrawCaption();
    reDrawBitmap(false);
}

GameTile::~GameTile() {
    stopHoverPoll();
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

void GameTile::setPath(const QString& captionText, const QString& linkPath, const QString& picture,
                       const QString& focusPicture, const QString& downPicture, const QString& overPicture,
                       bool gridLook, bool sharedStatePictures) {
    const QString& appPath = state_.appPath;
    if (!appPath.isEmpty()) {
        for (const char* folder : {"Resources", "Resources/Item"}) {
            const QString path = AppFolder::resolve(appPath, QString::fromLatin1(folder));
            if (!QFileInfo(path).isDir()) {
                QDir().mkdir(path);
            }
        }
        // The picture cache may lie outside the program folder, in a user folder not made yet.
        const QString cache = AppFolder::resolve(state_.cachePath(), QStringLiteral("Resources/img"));
        if (!QFileInfo(cache).isDir()) {
            QDir().mkpath(cache);
        }
    }
    sharedStatePictures_ = sharedStatePictures;
    gridLook_ = gridLook;
    icoPath_ = picture;
    path_ = linkPath;
    const QString ext = WindowsPath::getExtension(linkPath).toLower();
    caption_ = captionText;
    for (int slot = 0; slot < 4; ++slot) {
        ImageFiles::disposeSizedImage(slots_[size_t(slot)]);
    }

    if (!picture.isEmpty() && isWebAddress(picture)) {
        const std::optional<QString> name = pictureCacheName(picture);
        pictureFileName_ = name.value_or(QString());
        if (name) {
            const QString cached = state_.pictureCache.find(state_.cachePath(), *name);
            if (!cached.isEmpty()) {
                loadSlot(0, cached);
            } else {
                // A full queue drops the picture: the tile keeps its placeholder.
                state_.pictures.append(picture, qint16(state_.tileIndex));
            }
        }
    } else if (!picture.isEmpty()) {
        loadSlot(0, picture);
        loadSlot(1, focusPicture);
        loadSlot(2, downPicture);
        loadSlot(3, overPicture);
    } else if (ext == QLatin1String("lnk")) {
        // Links come with either separator here; the shortcut's folder is everything before the last.
        ShortcutInfo info;
        FileIcons::resolveShortcut(
            WindowsPath::getFolder(QString(path_).replace(QLatin1Char('/'), QLatin1Char('\\'))), caption_,
            info);
        FileIcons::shortcutIcon(info, slots_[0]);
    } else if (ext == QLatin1String("exe")) {
        FileIcons::extractFileIcon(path_, 0, slots_[0]);
    } else if (isPlainExtension(ext)) {
        const QString extensionPicture =
            AppFolder::resolve(appPath, QStringLiteral("Resources/Item/ext/") + ext + ".png");
        if (QFileInfo(extensionPicture).isFile()) {
            loadSlot(0, extensionPicture);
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

void GameTile::reDrawBitmap(bool repaint) {
    if (!composition_.isNull()) {
        composition_.fill(Qt::transparent);
        TileLayout::Input input;
        input.gridLook = gridLook_;
        input.sharedStatePictures = sharedStatePictures_;
        input.pressed = pressed_;
        input.hovered = hovered_;
        input.focused = focused_;
        input.iconState = state_.iconState;
        input.slot0HasPicture = slots_[0].hasPicture();
        input.tile = size();
        input.down = QSize(skin_->downPicture.width, skin_->downPicture.height);
        input.over = QSize(skin_->overPicture.width, skin_->overPicture.height);
        input.focus = QSize(skin_->focusPicture.width, skin_->focusPicture.height);
        input.placeholder = QSize(skin_->placeholderPicture.width, skin_->placeholderPicture.height);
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
    if (repaint) {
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
    clicks_.onPress();
    pressed_ = true;
    reDrawBitmap(true);
    emit pressed(event->button(), event->modifiers(), event->position());
}

void GameTile::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = false;
    reDrawBitmap(true);
    emit released(event->button(), event->modifiers(), event->position());
    if (clicks_.onRelease(*event, rect())) {
        emit clicked();
    }
}

void GameTile::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    clicks_.onDoubleClick();
    emit doubleClicked();
}

void GameTile::mouseMoveEvent(QMouseEvent* event) {
    if (!hovered_ && !pressed_) {
        hovered_ = true;
        startHoverPoll();
        reDrawBitmap(true);
    }
    emit hovered(event->buttons(), event->modifiers(), event->position());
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
    if (!hovered_) {
        return;
    }
    const QPoint origin =
        parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) + pos() : mapToGlobal(QPoint(0, 0));
    const QPoint cursor = cursorSource_();
    if (TileLayout::hoverContains(origin, size(), cursor)) {
        // The poll sees the pointer leave even under the detail panel, which takes the tile's mouse
        // events; a pointer at rest needs no polling until some pointer event says it moved.
        stillPolls_ = cursor == lastCursor_ ? stillPolls_ + 1 : 0;
        lastCursor_ = cursor;
        if (stillPolls_ >= kStillPollsBeforeRest && !resting_) {
            hoverPollTimer_.stop();
            resting_ = true;
            qApp->installEventFilter(this);
        }
        return;
    }
    hovered_ = false;
    reDrawBitmap(true);
    stopHoverPoll();
    emit left();
}

void GameTile::startHoverPoll() {
    if (resting_) {
        resting_ = false;
        qApp->removeEventFilter(this);
    }
    stillPolls_ = 0;
    lastCursor_ = cursorSource_();
    hoverPollTimer_.start();
}

void GameTile::stopHoverPoll() {
    hoverPollTimer_.stop();
    if (resting_) {
        resting_ = false;
        qApp->removeEventFilter(this);
    }
}

// Watches the whole program while the hover rests: any pointer event wakes the poll.
bool GameTile::eventFilter(QObject* watched, QEvent* event) {
    if (resting_) {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverMove:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::MouseButtonPress:
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            startHoverPoll();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
