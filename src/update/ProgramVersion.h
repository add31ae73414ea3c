#pragma once

#include <QString>

// The version this program reports and compares with the server's announced revision, e.g. "1.0.0".
// It lives in a translation unit of its own so the build can link the same program under the next
// version (the demo update) without compiling the libraries twice.
QString programVersion();
