#pragma once

#include <QString>
#include <QUrl>

// The plain "get a page as text" request used for discovery and the version check. It keeps the UI
// turning while it waits and returns what arrived: the body of any completed reply (an error page
// included), or an empty text when nothing completed within the time limit.
class HttpTextRequest {
public:
    virtual ~HttpTextRequest() = default;
    virtual QString get(const QUrl& url) = 0;
};
