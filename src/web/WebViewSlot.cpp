#include "web/WebViewSlot.h"

#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Platforms without native windows (offscreen) have nothing to replace.
bool nativeWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

const QString kOpenGLMarker = QStringLiteral("openGLComposition");

// Qt decides how to compose a window when it makes it, from the widgets inside it then: an OpenGL
// widget, hidden (and so never set up itself), makes that OpenGL.
void addOpenGLMarker(QWidget* window) {
    if (window->findChild<QOpenGLWidget*>(kOpenGLMarker, Qt::FindDirectChildrenOnly)) {
        return;
    }
    auto* marker = new QOpenGLWidget(window);
    marker->setObjectName(kOpenGLMarker);
    marker->setFocusPolicy(Qt::NoFocus);
    marker->hide();
}

// A window already on the screen (or about to be) that Qt made without OpenGL.
bool madeWithoutOpenGL(QWidget* parent) {
    if (!nativeWindows()) {
        return false;
    }
    QWidget* window = parent ? parent->window() : nullptr;
    return window && window->testAttribute(Qt::WA_WState_Created) && window->windowHandle() &&
           window->windowHandle()->surfaceType() == QSurface::RasterSurface;
}

} // namespace

WebViewSlot::WebViewSlot(QWidget* parent) : parent_(parent) {
    if (!madeWithoutOpenGL(parent)) {
        prepareWindowOf(parent);
        return;
    }
    inner_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    inner_->setObjectName(QStringLiteral("webViewWindow"));
    auto* layout = new QVBoxLayout(inner_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The engine's picture widget joins the view only once the page starts loading, after this
    // window is made.
    addOpenGLMarker(inner_.get());
}

void WebViewSlot::prepareWindowOf(QWidget* parent) {
    QWidget* window = parent ? parent->window() : nullptr;
    if (nativeWindows() && window && !window->testAttribute(Qt::WA_WState_Created)) {
        addOpenGLMarker(window);
    }
}

WebViewSlot::~WebViewSlot() {
    // The view first (its owner deletes it), then its window, then the holder, which would otherwise
    // take the window with it.
    inner_.reset();
    delete container_.data();
}

QWidget* WebViewSlot::viewParent() const {
    return inner_ ? inner_.get() : parent_.data();
}

void WebViewSlot::hold(QWidget* view) {
    view_ = view;
    if (!inner_) {
        return;
    }
    inner_->layout()->addWidget(view);
    inner_->winId();
    container_ = QWidget::createWindowContainer(inner_->windowHandle(), parent_);
    container_->setObjectName(QStringLiteral("webViewContainer"));
    // Focus moves into the page by a click on it, as for a view that is a plain child.
    container_->setFocusPolicy(Qt::ClickFocus);
    container_->hide();
}

void WebViewSlot::setGeometry(const QRect& area) {
    if (container_) {
        container_->setGeometry(area);
    } else if (view_) {
        view_->setGeometry(area);
    }
}

void WebViewSlot::setVisible(bool visible) {
    if (view_) {
        view_->setVisible(visible);
    }
    if (container_) {
        container_->setVisible(visible);
    }
}
