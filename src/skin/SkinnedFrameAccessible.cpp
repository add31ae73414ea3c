/*
 * Gives screen readers the caption buttons that the frame paints instead of making widgets. A
 * factory, installed once, builds a SkinnedFrameAccessible for plain top-level widgets. That
 * interface registers one CaptionButtonAccessible per button and lists the shown ones after the
 * window's own children. The window interface and each button look up the frame through the
 * window's kFrameProperty on every call, so they follow whichever frame is attached now and report
 * no buttons while none is. A screen reader's press goes through SkinnedFrame::clickButton, the
 * same path as a pointer release on the button.
 */
#include "skin/SkinnedFrameAccessible.h"

#include "skin/SkinnedFrame.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

namespace {

// A null window, a missing property, or an object that is not a SkinnedFrame all give null.
SkinnedFrame* frameOf(const QWidget* window) {
    return window ? qobject_cast<SkinnedFrame*>(
                        window->property(SkinnedFrameAccessible::kFrameProperty).value<QObject*>())
                  : nullptr;
}

// One painted caption button. It finds its frame through the window each time, as the window may be
// skinned again.
class CaptionButtonAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CaptionButtonAccessible(QWidget* window, FrameLayout::CaptionButton button)
        : window_(window), button_(button) {}

    // The button is valid only while its window still exists and has a frame attached. The
    // QPointer becomes null once the widget is destroyed.
    bool isValid() const override { return frameOf(window_) != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    // The button's parent is whatever interface Qt has for the window, which is normally the
    // SkinnedFrameAccessible that registered it.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        // Only the name is answered; description, value and every other text are empty.
        if (t != QAccessible::Name) {
            return {};
        }
        switch (button_) {
        case FrameLayout::CaptionButton::Close:
            return QCoreApplication::translate("SkinnedFrame", "关闭");
        // The maximise button's name follows the state at the moment it is asked: 还原 while
        // maximised, otherwise 最大化, which is also the name when no frame is attached.
        case FrameLayout::CaptionButton::Maximize: {
            const SkinnedFrame* frame = frameOf(window_);
            return frame && frame->isMaximized() ? QCoreApplication::translate("SkinnedFrame", "还原")
                                                 : QCoreApplication::translate("SkinnedFrame", "最大化");
        }
        case FrameLayout::CaptionButton::Minimize:
            return QCoreApplication::translate("SkinnedFrame", "最小化");
        case FrameLayout::CaptionButton::Help:
            return QCoreApplication::translate("SkinnedFrame", "帮助");
        }
        // Reached only for a value outside the four enumerators.
        return {};
    }

    QRect rect() const override {
        const SkinnedFrame* frame = frameOf(window_);
        if (!frame || !window_) {
            return {};
        }
        // buttonRect is in client pixels, but accessibility rects are in screen coordinates, so
        // only the corner is mapped. For example, box (300,5,20,18) in a window whose client
        // origin is at (100,200) on screen gives (400,205,20,18).
        const QRect box = frame->buttonRect(button_);
        return QRect(window_->mapToGlobal(box.topLeft()), box.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        const SkinnedFrame* frame = frameOf(window_);
        // Any missing link marks the button invisible: no frame, no window, a hidden window, or
        // the button switched off.
        s.invisible = !frame || !window_ || !window_->isVisible() || !frame->isButtonShown(button_);
        return s;
    }

    // Only the action interface is offered; every other interface type gets null.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // Any other action name is ignored, and a press with no frame attached does nothing.
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (SkinnedFrame* frame = frameOf(window_)) {
                frame->clickButton(button_);
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // A QPointer, so a destroyed window reads as null rather than as a dangling pointer.
    QPointer<QWidget> window_;
    FrameLayout::CaptionButton button_;
};

// The box's own windows are plain widgets made top-level (not dialogs or menus, which Qt describes
// itself). Their interface may be made before a frame attaches, so the frame is looked up on use.
QAccessibleInterface* skinnedWindowFactory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // The class name must be exactly the object's own, so a subclass asked about under a base
    // class name gets nothing from this factory.
    if (!widget || !widget->isWindow() || className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    const QMetaObject* type = object->metaObject();
    // Only QWidget itself or a direct subclass gets the skinned interface. Deeper subclasses get
    // null, which leaves them to other factories or to Qt's defaults.
    if (type == &QWidget::staticMetaObject || type->superClass() == &QWidget::staticMetaObject) {
        return new SkinnedFrameAccessible(widget);
    }
    return nullptr;
}

} // namespace

SkinnedFrameAccessible::SkinnedFrameAccessible(QWidget* window)
    : QAccessibleWidget(window, QAccessible::Window) {
    // One interface per button for the life of this one, registered so that each has a stable
    // QAccessible::Id. Index i is cast to CaptionButton, so the enumerators are taken to run from
    // 0 to kButtonCount − 1.
    for (int i = 0; i < FrameLayout::kButtonCount; ++i) {
        buttons_[size_t(i)] = QAccessible::registerAccessibleInterface(
            new CaptionButtonAccessible(window, static_cast<FrameLayout::CaptionButton>(i)));
    }
}

SkinnedFrameAccessible::~SkinnedFrameAccessible() {
    // The button interfaces belong to the registry under their ids, so they are deleted together
    // with the window interface.
    for (QAccessible::Id id : buttons_) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

// Fills `which` with button indices in display order, highest index first, and returns how many
// were written. With all four shown it gives {3,2,1,0} and 4; with one hidden it gives 3 and the
// later entries move up.
int SkinnedFrameAccessible::shownButtons(std::array<int, FrameLayout::kButtonCount>& which) const {
    const SkinnedFrame* frame = frameOf(widget());
    // With no frame attached the loop never runs, so n stays 0 and the window has no button
    // children.
    int n = 0;
    // Left to right as they show: help, minimise, maximise, close.
    for (int i = FrameLayout::kButtonCount - 1; frame && i >= 0; --i) {
        if (frame->isButtonShown(static_cast<FrameLayout::CaptionButton>(i))) {
            which[size_t(n++)] = i;
        }
    }
    return n;
}

int SkinnedFrameAccessible::childCount() const {
    std::array<int, FrameLayout::kButtonCount> which{};
    // The button children are counted after the window's own children.
    return QAccessibleWidget::childCount() + shownButtons(which);
}

QAccessibleInterface* SkinnedFrameAccessible::child(int index) const {
    const int own = QAccessibleWidget::childCount();
    // Indices below `own` belong to real child widgets, and button k sits at own + k. For example,
    // with own = 2 and three buttons shown, indices 2–4 are buttons and 5 gives null.
    if (index < own) {
        return QAccessibleWidget::child(index);
    }
    std::array<int, FrameLayout::kButtonCount> which{};
    const int n = shownButtons(which);
    return index - own < n ? QAccessible::accessibleInterface(buttons_[size_t(which[size_t(index - own)])])
                           : nullptr;
}

int SkinnedFrameAccessible::indexOfChild(const QAccessibleInterface* child) const {
    std::array<int, FrameLayout::kButtonCount> which{};
    const int n = shownButtons(which);
    for (int k = 0; k < n; ++k) {
        if (QAccessible::accessibleInterface(buttons_[size_t(which[size_t(k)])]) == child) {
            return QAccessibleWidget::childCount() + k;
        }
    }
    // A child that is not a shown button is left to the base class's search among the widget
    // children.
    return QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface* SkinnedFrameAccessible::childAt(int x, int y) const {
    std::array<int, FrameLayout::kButtonCount> which{};
    const int n = shownButtons(which);
    // x and y are screen coordinates, matched against each button's global rect(). Buttons are
    // tried before the widget children.
    for (int k = 0; k < n; ++k) {
        QAccessibleInterface* button = QAccessible::accessibleInterface(buttons_[size_t(which[size_t(k)])]);
        if (button && button->rect().contains(x, y)) {
            return button;
        }
    }
    return QAccessibleWidget::childAt(x, y);
}

void SkinnedFrameAccessible::install() {
    // A static local's initialiser runs only once, so repeated calls install the factory only
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(skinnedWindowFactory);
        return true;
    }();
    (void)installed;
}
