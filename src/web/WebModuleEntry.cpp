// The web module's entry point, looked up by name when the box loads the module (WebModule::load).
#include "web/WebViews.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT WebViewFactory* tembrisk_web_factory() {
    return &WebViews::factory();
}
