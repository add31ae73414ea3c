#pragma once

#include "skin/WindowMessages.h"

class QObject;

// The owner of a WindowHook: sees the messages it registered, before and/or after the window's own
// procedure. In the before phase it may set bHandled (the window's procedure and the after phase
// then do not run) and change the message; in the after phase lReturn arrives holding the window
// procedure's result.
class SubclassCallback {
  public:
    virtual void zSubclass_Proc(bool bBefore, bool& bHandled, WindowMessages::LPARAM& lReturn, QObject*& hWnd,
                                qint32& uMsg, WindowMessages::WPARAM& wParam,
                                WindowMessages::LPARAM& lParam) = 0;

  protected:
    ~SubclassCallback() = default;
};
