/*
 * A tile widget that shows one launcher item. It picks up to four pictures, renders the caption,
 * and composes skin layers, pictures and caption into one offscreen image that paintEvent draws
 * scaled to the widget. SetPath chooses the pictures from one of these sources: a web address (a
 * cached file or a queued download), explicit files, a shortcut's icon, an executable's icon, or a
 * per-extension picture. The pressed, hovered and focused flags decide which layers TileLayout
 * returns, so each mouse or focus change composes the image again. Hover begins on the first move
 * over the tile. It ends only when the polling timer finds the cursor outside the tile, which then
 * raises MouseOut.
 */
#include "controls/cItem.h"

#include "app/AppState.h"
#include "controls/CaptionResources.h"
#include "controls/PictureCacheName.h"
#include "controls/TileSkin.h"
#include "imaging/cExt.h"
#include "imaging/mGdip.h"
#include "imaging/mIcon.h"
#include "platform/AppFolder.h"
#include "platform/EventPump.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Bits for the held buttons: left 1, right 2, middle 4. Left with middle gives 5.
qint16 ButtonBits(Qt::MouseButtons buttons) {
    qint16 bits = 0;
    if (buttons & Qt::LeftButton) {
        bits |= 1;
    }
    if (buttons & Qt::RightButton) {
        bits |= 2;
    }
    if (buttons & Qt::MiddleButton) {
        bits |= 4;
    }
    return bits;
}

// Modifier bits: Shift 1, Control 2, Alt 4.
qint16 ShiftBits(Qt::KeyboardModifiers modifiers) {
    qint16 bits = 0;
    if (modifiers & Qt::ShiftModifier) {
        bits |= 1;
    }
    if (modifiers & Qt::ControlModifier) {
        bits |= 2;
    }
    if (modifiers & Qt::AltModifier) {
        bits |= 4;
    }
    return bits;
}

// A match anywhere in the text counts. Any string that merely contains one of these prefixes is
// therefore taken as a web address.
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
        // A control character, either slash or a colon rejects the name. For example, "png" passes
        // and "com/a" does not.
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) {
            return false;
        }
    }
    return true;
}

} // namespace

cItem::cItem(AppState& state, QWidget* parent, QSize startSize) : QWidget(parent), state_(state) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(startSize);
    // The poll runs only between the first move over the tile and the tick that finds the cursor
    // gone.
    tmrMouse_.setInterval(kHoverPollMs);
    connect(&tmrMouse_, &QTimer::timeout, this, &cItem::tmrMouse_Timer);
    // The cursor position is read through cursorSource_, which SetCursorSource can replace. This
    // default asks Qt for the global pointer position.
    cursorSource_ = [] { return QCursor::pos(); };

    skin_ = TileSkin::Shared(state_.AppPath);
    captionResources_ = CaptionResources::Shared(state_.CaptionFontFamily, state_.CaptionColor);
    // The composition keeps this start size. paintEvent scales it whenever the widget's size
    // differs.
    composition_ = mGdip::CreateBitmap(startSize.width(), startSize.height());
    // The caption comes first because ReDrawBitmap reads the caption picture's size for the
    // layout.
    ReDrawCaption();
    ReDrawBitmap(false);
}

cItem::~cItem() {
    tmrMouse_.stop();
}

const SizedImage& cItem::PictureSlot(int slot) const {
    // at() rejects a slot outside the container rather than reading past it.
    return slots_.at(size_t(slot));
}

void cItem::SetCursorSource(std::function<QPoint()> source) {
    // Calling an empty std::function throws, so an empty source is replaced by the default lookup.
    cursorSource_ = source ? std::move(source) : std::function<QPoint()>([] { return QCursor::pos(); });
}

void cItem::LoadSlot(int slot, const QString& fileName) {
    mGdip::LoadSizedImage(state_.AppPath, fileName, slots_[size_t(slot)]);
}

void cItem::SetPath(const QString& CaptionText, const QString& LinkPath, const QString& Default_Img,
                    const QString& Focus_Img, const QString& Down_Img, const QString& Over_Img, bool Item_BG,
                    bool Item_BK) {
    const QString& appPath = state_.AppPath;
    if (!appPath.isEmpty()) {
        // The folders are made parent first, because QDir::mkdir creates only the last level.
        for (const char* folder : {"Resources", "Resources/Item", "Resources/img"}) {
            const QString path = AppFolder::Resolve(appPath, QString::fromLatin1(folder));
            if (!QFileInfo(path).isDir()) {
                QDir().mkdir(path);
            }
        }
    }
    itemBK_ = Item_BK;
    itemBG_ = Item_BG;
    icoPath_ = Default_Img;
    path_ = LinkPath;
    const QString ext = cExt::GetExtension(LinkPath).toLower();
    caption_ = CaptionText;
    // All four slots are cleared before the branches below fill some of them. A tile given a new
    // link never keeps the previous item's pictures.
    for (int slot = 0; slot < 4; ++slot) {
        mGdip::DisposeSizedImage(slots_[size_t(slot)]);
    }

    // Branch order decides the picture: a web address, then explicit files, then a .lnk, an .exe,
    // and last a per-extension picture. A web address fills only slot 0.
    if (!Default_Img.isEmpty() && IsWebAddress(Default_Img)) {
        const std::optional<QString> name = PictureCacheName(Default_Img);
        pictureFileName_ = name.value_or(QString());
        // Without a cache name, nothing is loaded or queued and slot 0 stays empty.
        if (name) {
            const QString cached = AppFolder::Resolve(appPath, QStringLiteral("Resources/img/") + *name);
            if (QFileInfo(cached).isFile()) {
                LoadSlot(0, cached);
            } else {
                // A full queue drops the picture: the tile keeps its placeholder.
                state_.Pictures.Append(Default_Img, qint16(state_.TileIndex));
            }
        }
    } else if (!Default_Img.isEmpty()) {
        // Explicit pictures fill all four slots. Empty focus, down or over names are passed on
        // unchanged.
        LoadSlot(0, Default_Img);
        LoadSlot(1, Focus_Img);
        LoadSlot(2, Down_Img);
        LoadSlot(3, Over_Img);
    } else if (ext == QLatin1String("lnk")) {
        // Links come with either separator here; the shortcut's folder is everything before the last.
        ShortcutInfo info;
        mIcon::ResolveShortcut(cExt::GetFolder(QString(path_).replace(QLatin1Char('/'), QLatin1Char('\\'))),
                               caption_, info);
        mIcon::ShortcutIcon(info, slots_[0]);
    } else if (ext == QLatin1String("exe")) {
        mIcon::ExtractFileIcon(path_, 0, slots_[0]);
    } else if (IsPlainExtension(ext)) {
        // Example: the link "notes.TXT" gives ext "txt" and looks for Resources/Item/ext/txt.png.
        // If that file is missing, slot 0 stays empty and TileLayout is told there is no slot 0
        // picture.
        const QString picture =
            AppFolder::Resolve(appPath, QStringLiteral("Resources/Item/ext/") + ext + ".png");
        if (QFileInfo(picture).isFile()) {
            LoadSlot(0, picture);
        }
    }
    ReDrawCaption();
    ReDrawBitmap(true);
}

void cItem::SetItemIndex(qint32 Index) {
    index_ = Index;
}

void cItem::ReDrawCaption() {
    captionPicture_ = QImage();
    if (caption_.isEmpty()) {
        // An empty caption still gets a blank image of the caption size, so the layout does not
        // change.
        captionPicture_ = mGdip::CreateBitmap(kCaptionWidth, kCaptionHeight);
        return;
    }
    captionPicture_ = mGdip::RenderCaptionText(
        caption_, captionResources_->CaptionFont, captionResources_->CaptionFormat,
        captionResources_->CaptionBrush, kCaptionWidth, kCaptionHeight, kCaptionMargin);
}

const QImage& cItem::LayerImage(TileLayout::Layer layer) const {
    using TileLayout::Layer;
    switch (layer) {
    case Layer::DownPicture:
        return skin_->DownPicture.Image;
    case Layer::OverPicture:
        return skin_->OverPicture.Image;
    case Layer::FocusPicture:
        return skin_->FocusPicture.Image;
    case Layer::Slot0:
        return slots_[0].Image;
    case Layer::Slot1:
        return slots_[1].Image;
    case Layer::FramePicture:
        return skin_->FramePicture.Image;
    case Layer::PlaceholderPicture:
        return skin_->PlaceholderPicture.Image;
    case Layer::Caption:
        return captionPicture_;
    }
    return captionPicture_;
}

void cItem::ReDrawBitmap(bool RefreshCtl) {
    // Pending events run here first, so their handlers may change the flags read below before
    // composing.
    DoEvents();
    if (!composition_.isNull()) {
        // The composition is cleared on every call because layers are drawn over it. Otherwise the
        // previous state's highlight would remain.
        composition_.fill(Qt::transparent);
        TileLayout::Input input;
        input.itemBG = itemBG_;
        input.itemBK = itemBK_;
        input.pressed = pressed_;
        input.hovered = hovered_;
        input.focused = focused_;
        input.iconState = state_.IconState;
        input.slot0HasPicture = slots_[0].HasPicture();
        input.tile = size();
        input.down = QSize(skin_->DownPicture.Width, skin_->DownPicture.Height);
        input.over = QSize(skin_->OverPicture.Width, skin_->OverPicture.Height);
        input.focus = QSize(skin_->FocusPicture.Width, skin_->FocusPicture.Height);
        input.placeholder = QSize(skin_->PlaceholderPicture.Width, skin_->PlaceholderPicture.Height);
        input.caption =
            captionPicture_.isNull() ? QSize(kCaptionWidth, kCaptionHeight) : captionPicture_.size();

        QPainter painter(&composition_);
        if (painter.isActive()) {
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            for (const TileLayout::Draw& draw : TileLayout::Layers(input)) {
                const QImage& image = LayerImage(draw.layer);
                // A layer with no picture or an invalid rectangle is skipped, which leaves a gap
                // where a skin file is missing.
                if (!image.isNull() && draw.rect.isValid()) {
                    painter.drawImage(draw.rect, image);
                }
            }
        }
    }
    // BitmapChanged is raised even when the composition is null and nothing was drawn.
    emit BitmapChanged();
    if (RefreshCtl) {
        Refresh();
    }
}

void cItem::Refresh() {
    update();
}

void cItem::paintEvent(QPaintEvent* /*event*/) {
    if (composition_.isNull()) {
        return;
    }
    QPainter painter(this);
    // Smooth scaling matters only when the widget's size differs from the composition's; at equal
    // sizes the image is copied pixel for pixel.
    if (composition_.size() != size()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter.drawImage(rect(), composition_);
}

void cItem::mousePressEvent(QMouseEvent* event) {
    afterDoubleClick_ = false;
    pressed_ = true;
    ReDrawBitmap(true);
    emit MouseDown(ButtonBits(event->button()), ShiftBits(event->modifiers()), float(event->position().x()),
                   float(event->position().y()));
}

void cItem::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = false;
    ReDrawBitmap(true);
    emit MouseUp(ButtonBits(event->button()), ShiftBits(event->modifiers()), float(event->position().x()),
                 float(event->position().y()));
    // The release that ends a double click is no click of its own.
    const bool click = !afterDoubleClick_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    afterDoubleClick_ = false;
    if (click) {
        emit Click();
    }
}

void cItem::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click with any other button counts as one more press. It redraws the tile pressed
    // and raises MouseDown.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    afterDoubleClick_ = true;
    emit DblClick();
}

void cItem::mouseMoveEvent(QMouseEvent* event) {
    // Hover does not begin while a button is held over the tile.
    if (!hovered_ && !pressed_) {
        hovered_ = true;
        tmrMouse_.start();
        ReDrawBitmap(true);
    }
    emit MouseMove(ButtonBits(event->buttons()), ShiftBits(event->modifiers()), float(event->position().x()),
                   float(event->position().y()));
}

void cItem::focusInEvent(QFocusEvent* /*event*/) {
    focused_ = true;
    ReDrawBitmap(true);
}

void cItem::focusOutEvent(QFocusEvent* /*event*/) {
    focused_ = false;
    ReDrawBitmap(true);
}

void cItem::PollHover() {
    // Runs one poll at once, exactly as a timer tick would.
    tmrMouse_Timer();
}

void cItem::tmrMouse_Timer() {
    DoEvents();
    if (!hovered_) {
        return;
    }
    // The tile's global origin is the parent's origin plus the tile's position. A tile without a
    // parent maps its own origin instead.
    const QPoint origin =
        parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) + pos() : mapToGlobal(QPoint(0, 0));
    // While the cursor is inside the area TileLayout treats as the tile, hover stays on.
    if (TileLayout::HoverContains(origin, size(), cursorSource_())) {
        return;
    }
    hovered_ = false;
    ReDrawBitmap(true);
    // The timer stops together with the hover, and MouseOut fires after the redraw.
    tmrMouse_.stop();
    emit MouseOut();
}
