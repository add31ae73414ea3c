#pragma once

class QWidget;
struct AppState;

// Saves export and import for windows other than the player (the settings window): a file chosen in
// a dialog, the work done without blocking, the outcome told in a message box over `parent`.
namespace SavesTransfer {

void exportAll(QWidget* parent, const AppState& state);
void importFile(QWidget* parent, const AppState& state);

} // namespace SavesTransfer
