/*
 * Shows a game's details as a floating panel: a GameTile picture fills the background, with
 * transparent labels stacked above it. The constructor builds the labels and leaves the panel
 * hidden. showDetails fills in the texts, measures each label, gets every rectangle from
 * DetailPanelPlacement::placeLabels, then moves, recomposes and shows the panel.
 * setBackgroundPicture and redrawBackground act only on the picture.
 */
#include "main_window/DetailPanel.h"

#include "controls/AccessibleControl.h"
#include "controls/GameTile.h"
#include "drawing/DetailPanelPlacement.h"
#include "browse/GameDetails.h"
#include "drawing/MainLayout.h"
#include "platform/BgrColor.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <initializer_list>

namespace {

// The label is translucent and ignores the mouse, so the picture beneath shows through and
// receives the clicks. The colour is set as the palette's WindowText.
QLabel* textLabel(QWidget* parent, const QColor& color, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

} // namespace

DetailPanel::DetailPanel(TileResources& tiles, QWidget* parent) : QWidget(parent) {
    // The panel and its picture both start at kDetailPanel. redrawBackground later fits the
    // picture to whatever size the panel has by then.
    resize(MainLayout::kDetailPanel);
    // The picture first, so the labels stack above it.
    background_ = new GameTile(tiles, this, MainLayout::kDetailPanel);
    background_->resize(MainLayout::kDetailPanel);
    // To a screen reader the panel is a group named after its game; its picture is no tile to pick.
    AccessibleControl::install();
    // The panel reports itself as a grouping, and its accessible name is set to the game's name in
    // showDetails.
    setProperty(AccessibleControl::kRoleProperty, int(QAccessible::Grouping));
    background_->setProperty(AccessibleControl::kRoleProperty, int(QAccessible::Graphic));
    const QColor heading = BgrColor::toQColor(0x404040);
    nameLabel_ = textLabel(this, Qt::black);
    categoryHeading_ = textLabel(this, heading, QCoreApplication::translate("MainWindow", "类型:"));
    categoryLabel_ = textLabel(this, BgrColor::toQColor(0x008000));
    sizeHeading_ = textLabel(this, heading, QCoreApplication::translate("MainWindow", "大小:"));
    sizeLabel_ = textLabel(this, Qt::black);
    tagsHeading_ = textLabel(this, heading, QCoreApplication::translate("MainWindow", "标签:"));
    tagsLabel_ = textLabel(this, Qt::black);
    separatorLabel_ = textLabel(this, BgrColor::toQColor(0x80000010u), QString(35, QLatin1Char('-')));
    descriptionLabel_ = textLabel(this, BgrColor::toQColor(0x808080));
    QFont captionFont;
    captionFont.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                             QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    captionFont.setPointSizeF(10.5);
    captionFont.setBold(true);
    nameLabel_->setFont(captionFont);
    // These single-line labels are given rows of one shared height, so vertical centring keeps
    // their texts level.
    for (QLabel* l : {categoryHeading_.data(), categoryLabel_.data(), sizeHeading_.data(), sizeLabel_.data(),
                      tagsHeading_.data()}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The description wraps inside the fixed 200 × 96 box that showDetails gives it.
    descriptionLabel_->setWordWrap(true);
    descriptionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tagsLabel_->setWordWrap(true);
    hide();
}

// The same file serves as both the picture and the focus picture.
void DetailPanel::setBackgroundPicture(const QString& file) {
    GameTile::Content background;
    background.picture = file;
    background.focusPicture = file;
    background.gridLook = false;
    background.sharedStatePictures = false;
    background_->setContent(background);
}

void DetailPanel::redrawBackground() {
    background_->setGeometry(rect());
    background_->recompose();
}

void DetailPanel::showDetails(const GameDetails& details, QPoint at) {
    setAccessibleName(details.name);
    nameLabel_->setText(details.name);
    categoryLabel_->setText(details.category);
    sizeLabel_->setText(details.size);
    tagsLabel_->setText(details.tags);
    descriptionLabel_->setText(details.description);

    const int panelWidth = width();
    auto sizeOf = [](QLabel* l) { return l->sizeHint(); };
    DetailPanelPlacement::LabelSizes sizes;
    // The caption spans the panel width minus 30, and its height is one line of the caption font
    // plus 4. Example: a font height of 16 gives 20.
    sizes.caption = QSize(panelWidth - 30, QFontMetrics(nameLabel_->font()).height() + 4);
    sizes.listTitle = sizeOf(categoryHeading_);
    sizes.list = sizeOf(categoryLabel_);
    sizes.sizeTitle = sizeOf(sizeHeading_);
    sizes.size = sizeOf(sizeLabel_);
    sizes.tagsTitle = sizeOf(tagsHeading_);
    // The tags wrap at a width of 150 and are capped at a height of 36. Example: three 18-pixel
    // lines (54) become 36. A result of 0 or less falls back to the size hint's height.
    const int tagsHeight = tagsLabel_->heightForWidth(150);
    sizes.tags = QSize(150, tagsHeight > 0 ? std::min(tagsHeight, 36) : sizeOf(tagsLabel_).height());
    sizes.separator = sizeOf(separatorLabel_);
    // Labels of one row share a height, so Chinese and Latin texts sit on one line.
    const int rowHeight = std::max(
        {sizes.listTitle.height(), sizes.list.height(), sizes.sizeTitle.height(), sizes.size.height()});
    for (QSize* row : {&sizes.listTitle, &sizes.list, &sizes.sizeTitle, &sizes.size}) {
        row->setHeight(rowHeight);
    }
    // The tags title may be taller than the other rows but never shorter.
    sizes.tagsTitle.setHeight(std::max(sizes.tagsTitle.height(), rowHeight));
    sizes.info = QSize(200, 96);
    // The labels are the panel's own children: placed from the panel's top-left corner.
    const DetailPanelPlacement::LabelRects rects =
        DetailPanelPlacement::placeLabels(QPoint(0, 0), sizes, panelWidth);
    nameLabel_->setGeometry(rects.caption);
    // The name is elided only after its rectangle is known, so a long name ends in an ellipsis
    // within the caption width.
    nameLabel_->setText(
        QFontMetrics(nameLabel_->font()).elidedText(details.name, Qt::ElideRight, rects.caption.width()));
    categoryHeading_->setGeometry(rects.listTitle);
    categoryLabel_->setGeometry(rects.list);
    sizeHeading_->setGeometry(rects.sizeTitle);
    sizeLabel_->setGeometry(rects.size);
    tagsHeading_->setGeometry(rects.tagsTitle);
    tagsLabel_->setGeometry(rects.tags);
    separatorLabel_->setGeometry(rects.separator);
    descriptionLabel_->setGeometry(rects.info);

    move(at);
    // The picture is recomposed after the panel has moved and before it is shown.
    background_->recompose();
    // Navigation may have hidden the category while the panel was closed.
    categoryLabel_->show();
    show();
    raise();
}

// Returns the five value texts in order (name, category, size, tags, description); the headings
// are not included.
QStringList DetailPanel::texts() const {
    return {nameLabel_->text(), categoryLabel_->text(), sizeLabel_->text(), tagsLabel_->text(),
            descriptionLabel_->text()};
}

// Gives out the category label so that navigation can hide it. showDetails shows it again.
QLabel* DetailPanel::categoryLabel() const {
    return categoryLabel_;
}
