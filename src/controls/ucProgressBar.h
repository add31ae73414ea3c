#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

class ControlPropertyBag;

// A progress bar drawn from two pictures of one size: the back picture is the empty bar, the fore
// picture the full one. The control always takes the back picture's size and shows the part of the
// fore picture that matches Value, from the left (Orientation 0) or from the bottom (1), with an
// optional caption centred on it. With the mouse it works as a slider: a left press or drag sets the
// value under the pointer, a right press steps one toward it.
//
// Writes of Value, Min and Max outside their bounds change nothing and answer
// kInvalidPropertyValue (380); every other write answers 0. Events after a value change come in the
// order Change, ArrivedLast, ArrivedFirst, and only when the value differs from the last one reported.
class ucProgressBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInvalidPropertyValue = 380;
    static constexpr quint32 kDefaultFontColor = 0x80000012u; // button text

    explicit ucProgressBar(QWidget* parent = nullptr);

    qint32 Value() const { return value_; }
    int SetValue(qint32 v);
    qint32 Min() const { return min_; }
    int SetMin(qint32 v);
    qint32 Max() const { return max_; }
    int SetMax(qint32 v);
    qint32 Orientation() const { return orientation_; }
    void SetOrientation(qint32 v) { orientation_ = v; }
    qint32 CaptionFormat() const { return captionFormat_; }
    void SetCaptionFormat(qint32 kind);
    QString CaptionCustom() const { return captionCustom_; }
    void SetCaptionCustom(const QString& text);
    QImage BarPictureFore() const { return fore_; }
    void SetBarPictureFore(const QImage& picture);
    QImage BarPictureBack() const { return back_; }
    void SetBarPictureBack(const QImage& picture);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    QFont Font() const { return font(); }
    void SetFont(const QFont& font);
    quint32 FontColor() const { return fontColor_; }
    void SetFontColor(quint32 color);
    qint16 MousePointer() const { return mousePointer_; }
    void SetMousePointer(qint16 pointer);
    QImage MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const QImage& icon);

    // Redraws the cached picture of the bar and schedules a repaint.
    void Refresh();
    // What the last Refresh drew, and the caption it printed.
    const QImage& Rendered() const { return rendered_; }
    QString CaptionShown() const { return captionShown_; }

    void InitProperties();
    void ReadProperties(const ControlPropertyBag& bag);
    void WriteProperties(ControlPropertyBag& bag) const;

signals:
    void Click();
    void ArrivedFirst();
    void ArrivedLast();
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Press {
        qint16 button = 0;
        qint16 shift = 0;
        float x = 0.0F;
        float y = 0.0F;
    };

    void ApplySizing();
    void RaiseChangeEvents();
    void HandlePress(const Press& press);
    void HandleMove(double x, double y);
    QFont ContainerFont() const;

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
    bool pressedHere_ = false;
    bool afterDoubleClick_ = false;
    Press lastPress_;

    QImage rendered_;
    QString captionShown_;
};
