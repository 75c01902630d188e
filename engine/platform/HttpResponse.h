#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class HttpRequest;

// What became of an HttpRequest: delivered to its callback on the main thread, exactly once.
class HttpResponse : public Ref {
public:
    enum class ErrorKind {
        NONE,         // a reply with a 2xx status
        NO_RESPONSE,  // nothing came back: refused, unreachable, bad address, broken transfer, or a
                      // reply longer than the request's size cap (its body is dropped)
        STATUS,       // a reply with another status; its body is kept
        TIMEOUT,      // the timeout ran out first
        CANCELLED,    // HttpClient::cancel / cancelAll before the reply was delivered
    };

    explicit HttpResponse(HttpRequest* request);  // retains the request
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return request_; }
    bool isSucceed() const { return kind_ == ErrorKind::NONE; }
    long getResponseCode() const { return code_; }  // 0 when no reply came
    std::vector<char>* getResponseData() { return &body_; }
    std::string getResponseDataString() const { return std::string(body_.begin(), body_.end()); }
    const char* getErrorBuffer() const { return error_.c_str(); }
    ErrorKind getErrorKind() const { return kind_; }

    void setResult(ErrorKind kind, long code, std::vector<char> body, std::string error);

private:
    HttpRequest* request_ = nullptr;
    ErrorKind kind_ = ErrorKind::NO_RESPONSE;
    long code_ = 0;
    std::vector<char> body_;
    std::string error_;
};

}  // namespace eng
