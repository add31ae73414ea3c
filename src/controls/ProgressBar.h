#pragma once

#include "controls/ClickSynthesizer.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

class Downloader;

// A progress bar drawn from two pictures of one size: the back picture is the empty bar, the fore
// picture the full one. The control always takes the back picture's size and shows the part of the
// fore picture that matches the value, from the left (orientation 0) or from the bottom (1), with an
// optional caption centred on it. With the mouse it works as a slider: a left press or drag sets the
// value under the pointer, a right press steps one toward it.
//
// Writes of the value, minimum and maximum outside their bounds change nothing and answer
// kInvalidPropertyValue (380); every other write answers 0. Events after a value change come in the
// order valueChanged, arrivedLast, arrivedFirst, and only when the value differs from the last one reported.
class ProgressBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInvalidPropertyValue = 380;
    static constexpr quint32 kDefaultFontColor = 0x80000012u; // button text

    explicit ProgressBar(QWidget* parent = nullptr);

    qint32 value() const { return value_; }
    int setValue(qint32 v);
    qint32 minimum() const { return min_; }
    int setMin(qint32 v);
    qint32 maximum() const { return max_; }
    int setMax(qint32 v);
    qint32 orientation() const { return orientation_; }
    void setOrientation(qint32 v) { orientation_ = v; }
    qint32 captionFormat() const { return captionFormat_; }
    void setCaptionFormat(qint32 kind);
    QString captionCustom() const { return captionCustom_; }
    void setCaptionCustom(const QString& text);
    QImage barPictureFore() const { return fore_; }
    void setBarPictureFore(const QImage& picture);
    QImage barPictureBack() const { return back_; }
    void setBarPictureBack(const QImage& picture);
    bool enabled() const { return isEnabled(); }
    QFont textFont() const { return font(); }
    void setTextFont(const QFont& font);
    quint32 fontColor() const { return fontColor_; }
    void setFontColor(quint32 color);
    qint16 mousePointer() const { return mousePointer_; }
    void setMousePointer(qint16 pointer);
    QImage mouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QImage& icon);

    // Redraws the cached picture of the bar and schedules a repaint.
    void refresh();
    // What the last Refresh drew, and the caption it printed.
    const QImage& rendered() const { return rendered_; }
    QString captionShown() const { return captionShown_; }

    void initProperties();

    // Shows `transfer` from now on (not owned; it replaces the one watched before): the value follows
    // the bytes read against the total, and stays at the minimum while the total is unknown. A transfer
    // that ends in failure (not a cancel) shows `failedCaption`, when one is given, as showFailure does.
    void watch(Downloader* transfer, const QString& failedCaption = QString());
    // The value for `read` of `total` bytes (the minimum while the total is unknown).
    void showProgress(qint64 read, qint64 total);
    // Shows `caption` in place of the numbers, and the bar itself.
    void showFailure(const QString& caption);

signals:
    void clicked();
    void arrivedFirst();
    void arrivedLast();
    void valueChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Press {
        Qt::MouseButton button = Qt::NoButton;
        QPointF position;
    };

    void applySizing();
    void raiseChangeEvents();
    void handlePress(const Press& press);
    void handleMove(double x, double y);
    QFont containerFont() const;

    qint32 value_ = 0;
    qint32 min_ = 0;
    qint32 max_ = 100;
    qint32 range_ = 100;
    qint32 lastReported_ = 0;
    qint32 orientation_ = 0;
    qint32 captionFormat_ = 0;
    QString captionCustom_;
    QImage fore_;
    QImage back_;
    QImage background_;
    quint32 fontColor_ = kDefaultFontColor;
    qint16 mousePointer_ = 0;
    QImage mouseIcon_;

    bool dragging_ = false;
    ClickSynthesizer clicks_{Qt::AllButtons};
    Press lastPress_;

    QImage rendered_;
    QString captionShown_;
    QPointer<Downloader> watched_;
};
