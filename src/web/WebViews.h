#pragma once

#include "webmodule/WebViewFactory.h"

// The real web views: QtWebBrowser and RuffleView.
namespace WebViews {
WebViewFactory& factory();
} // namespace WebViews
