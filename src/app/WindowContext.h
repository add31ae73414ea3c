#pragma once

#include "app/AppState.h"
#include "main_window/MainWindow.h"

// The parts of the run's state the main window reads, bound to `state`, which must outlive the window.
inline MainWindow::Context windowContext(AppState& state) {
    return {state.appPath,  state.folders,           state.serverUrl, state.discoveringServer,
            state.settings, state.catalogConnection, state.skinName,  state.breadcrumbColor,
            state.tiles,    state.offline};
}
