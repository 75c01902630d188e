#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class HttpClient;
class HttpResponse;

// One HTTP request for HttpClient: URL, method, headers, body, timeout, a tag for the caller and
// the callback that receives the reply on the main thread.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    using ResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

    HttpRequest() = default;
    static HttpRequest* create();  // autoreleased

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }  // "Name: value" lines
    const std::vector<std::string>& getHeaders() const { return headers_; }
    void setRequestData(const char* data, size_t size) { body_.assign(data ? data : "", data ? size : 0); }
    const std::string& getRequestData() const { return body_; }
    size_t getRequestDataSize() const { return body_.size(); }
    // Seconds for the whole transfer; 0 leaves the client's default.
    void setTimeout(float seconds) { timeout_ = seconds; }
    float getTimeout() const { return timeout_; }
    // The most bytes of reply body taken; a longer reply ends the transfer as no reply. 0 = no cap.
    void setMaxResponseSize(size_t bytes) { maxResponseSize_ = bytes; }
    size_t getMaxResponseSize() const { return maxResponseSize_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setResponseCallback(ResponseCallback callback) { callback_ = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return callback_; }

private:
    std::string url_;
    Type type_ = Type::GET;
    std::vector<std::string> headers_;
    std::string body_;
    float timeout_ = 0.f;
    size_t maxResponseSize_ = 0;
    std::string tag_;
    ResponseCallback callback_;
};

}  // namespace eng
