/*
 * Ties a response to its request by holding a reference from construction to destruction, and
 * takes over the transfer's outcome by moving body and error text.
 */
#include "engine/platform/HttpResponse.h"

#include "engine/platform/HttpRequest.h"

namespace eng {

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
    ENG_SAFE_RETAIN(request_);
}

HttpResponse::~HttpResponse() {
    ENG_SAFE_RELEASE(request_);
}

void HttpResponse::setResult(ErrorKind kind, long code, std::vector<char> body, std::string error) {
    kind_ = kind;
    code_ = code;
    body_ = std::move(body);
    error_ = std::move(error);
}

}  // namespace eng
