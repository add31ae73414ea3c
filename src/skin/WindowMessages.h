#pragma once

#include <QPoint>
#include <QtGlobal>

#include <optional>

class QEvent;
class QObject;

// The window messages the skinned frame speaks. Qt events of a hooked widget are translated into
// these numbers (and back, for messages sent by code), so the frame's logic can be driven without a
// display. wParam and lParam are pointer-sized so a record (WM_GETMINMAXINFO) can travel in lParam.
namespace WindowMessages {

using WPARAM = qintptr;
using LPARAM = qintptr;

struct Message {
    QObject* hWnd = nullptr;
    qint32 uMsg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

constexpr qint32 WM_NULL = 0x0000;
constexpr qint32 WM_SIZE = 0x0005;
constexpr qint32 WM_PAINT = 0x000F;
constexpr qint32 WM_CLOSE = 0x0010;
constexpr qint32 WM_GETMINMAXINFO = 0x0024;
constexpr qint32 WM_GETICON = 0x007F;
constexpr qint32 WM_NCPAINT = 0x0085;
constexpr qint32 WM_NCACTIVATE = 0x0086;
constexpr qint32 WM_NCLBUTTONDOWN = 0x00A1;
constexpr qint32 WM_KEYDOWN = 0x0100;
constexpr qint32 WM_KEYUP = 0x0101;
constexpr qint32 WM_SYSCOMMAND = 0x0112;
constexpr qint32 WM_TIMER = 0x0113;
constexpr qint32 WM_MOUSEMOVE = 0x0200;
constexpr qint32 WM_LBUTTONDOWN = 0x0201;
constexpr qint32 WM_LBUTTONUP = 0x0202;
constexpr qint32 WM_LBUTTONDBLCLK = 0x0203;
constexpr qint32 WM_RBUTTONDOWN = 0x0204;
constexpr qint32 WM_RBUTTONUP = 0x0205;
constexpr qint32 WM_RBUTTONDBLCLK = 0x0206;
constexpr qint32 WM_MBUTTONDOWN = 0x0207;
constexpr qint32 WM_MBUTTONUP = 0x0208;
constexpr qint32 WM_MBUTTONDBLCLK = 0x0209;
constexpr qint32 WM_MOUSELEAVE = 0x02A3;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// Hit codes of WM_NCLBUTTONDOWN.
constexpr qint32 HTNOWHERE = 0;
constexpr qint32 HTCAPTION = 2;
constexpr qint32 HTLEFT = 10;
constexpr qint32 HTRIGHT = 11;
constexpr qint32 HTTOP = 12;
constexpr qint32 HTTOPLEFT = 13;
constexpr qint32 HTTOPRIGHT = 14;
constexpr qint32 HTBOTTOM = 15;
constexpr qint32 HTBOTTOMLEFT = 16;
constexpr qint32 HTBOTTOMRIGHT = 17;

// WM_SYSCOMMAND commands.
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

// ShowWindow commands.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MINIMIZE = 6;

// The record of WM_GETMINMAXINFO; lParam points at it.
struct MINMAXINFO {
    QPoint ptReserved;
    QPoint ptMaxSize;
    QPoint ptMaxPosition;
    QPoint ptMinTrackSize;
    QPoint ptMaxTrackSize;
};

constexpr LPARAM makeLParam(int low, int high) {
    return static_cast<LPARAM>(static_cast<qint32>((static_cast<quint32>(static_cast<quint16>(high)) << 16) |
                                                   static_cast<quint16>(low)));
}

// The message a Qt event of a hooked widget stands for, or nothing when it stands for none.
// Mouse positions are client pixels; key messages carry the Qt key code in wParam; WM_TIMER carries
// the Qt timer id; WM_NCACTIVATE carries 1 for activation and 0 for deactivation; a widget being
// shown is WM_NCPAINT (its frame must be drawn).
std::optional<Message> fromEvent(QObject* hWnd, const QEvent& event);

} // namespace WindowMessages
