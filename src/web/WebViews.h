#pragma once

#include "platform/WebViewFactory.h"

// The real web views: QtWebBrowser and RuffleView.
namespace WebViews {
WebViewFactory& factory();
} // namespace WebViews
