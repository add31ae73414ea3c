#pragma once

#include "skin/WindowMessages.h"

#include <QRect>

class QWidget;

// What the window system does for a window: sending it a message, the default window procedure,
// showing it minimised, maximised or normal, and its size limits. Maximising is done by the program
// itself (geometry from WM_GETMINMAXINFO), so it works the same with or without a window manager.
namespace WindowProc {

// Runs the message through the window's hook (if any), else through DefWindowProc.
WindowMessages::LPARAM sendMessage(QWidget* hWnd, qint32 uMsg, WindowMessages::WPARAM wParam = 0,
                                   WindowMessages::LPARAM lParam = 0);

// The default handling: WM_CLOSE closes; WM_SYSCOMMAND restores, moves, sizes, minimises, maximises
// or closes; WM_NCLBUTTONDOWN with a caption or edge hit code starts moving or resizing (lParam: the
// pointer's screen position, 0 for the current one); mouse, key, size and timer messages reach the
// widget's own handlers as Qt events; WM_PAINT schedules a repaint; WM_NCACTIVATE returns 1.
WindowMessages::LPARAM defWindowProc(QWidget* hWnd, WindowMessages::Message& m);

void showWindow(QWidget* hWnd, int command);
bool isZoomed(const QWidget* hWnd);
// The available area of the window's screen.
QRect workArea(const QWidget* hWnd);
// Asks the window for its limits (WM_GETMINMAXINFO) and applies the minimum tracking size.
void applySizeLimits(QWidget* hWnd);

} // namespace WindowProc
