#pragma once

class QApplication;

// The program's start: prepares the shared state, shows the main window and returns the exit code
// of the event loop (or 1 when the program cannot draw pictures).
int runApplication(QApplication& app);
