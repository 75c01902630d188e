#pragma once

#include <memory>
#include <string>

#include "engine/base/Singleton.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"

namespace eng {

// HTTP GET and POST over libcurl. Transfers run on one worker thread (many at once); every reply
// or error reaches the request's callback on the main thread, from MainThreadQueue during a
// frame. Call it from the main thread.
//
// Cancelling: a request cancelled before its reply was delivered gets exactly one response of
// kind CANCELLED (on the next drain, never inside cancel()), and never the reply itself, even
// when that reply had already arrived. A request already delivered is not affected.
class HttpClient {
public:
    static HttpClient* getInstance();
    // Stops and joins the worker; requests still in flight are dropped without a callback.
    static void destroyInstance();

    void send(HttpRequest* request);  // retained until its response is delivered
    void cancel(HttpRequest* request);
    void cancelAll();
    void clearResponseAndRequestQueue() { cancelAll(); }  // the older name for cancelAll

    // Defaults for requests that set no timeout of their own: 30 s to connect, 60 s in all.
    void setTimeoutForConnect(int seconds);
    void setTimeoutForRead(int seconds);  // the whole transfer
    int getTimeoutForConnect() const;
    int getTimeoutForRead() const;

    // Percent-encodes a value to be inserted into a URL query (all but A-Z a-z 0-9 - . _ ~).
    static std::string escapeQueryComponent(const std::string& value);

    size_t pendingCount() const;  // sent and not yet delivered (tests)

    struct Core;

private:
    friend class Singleton<HttpClient>;
    HttpClient();
    ~HttpClient();
    std::shared_ptr<Core> core_;
};

}  // namespace eng
