#pragma once

#include "drawing/FrameLayout.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <array>

// What a screen reader sees of a skinned window: the window's own children, then its caption buttons,
// which the frame paints rather than makes widgets of (none while no frame is attached). Each button is a
// push button named after what it does (关闭, 最大化 or 还原, 最小化, 帮助) that a screen reader can press.
class SkinnedFrameAccessible final : public QAccessibleWidget {
public:
    // The window property that names its attached frame.
    static constexpr const char* kFrameProperty = "skinnedFrame";

    explicit SkinnedFrameAccessible(QWidget* window);
    ~SkinnedFrameAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // Registers the factory once, for the top-level windows made from then on; call it before the
    // first window.
    static void install();

private:
    std::array<QAccessible::Id, FrameLayout::kButtonCount> buttons_{};
    int shownButtons(std::array<int, FrameLayout::kButtonCount>& which) const;
};
