#include "CloudServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <poll.h>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "PlayerStore.h"
#include "engine/base/JsonParse.h"

namespace {

constexpr const char* kGetByOpenIdPath = "/api/Players/GetByOpenId";
constexpr const char* kSavePath = "/api/Players/Save";
constexpr const char* kControlPath = "/__control";
constexpr size_t kRecordedRequests = 64;
// The longest app id, provider or account id taken: a lookup carries all three in its query, and
// the server reads query lines of up to 8 KB, percent-encoded.
constexpr size_t kMaxIdField = 512;
constexpr const char* kMalformedBody = "<html><body>Service temporarily unavailable</body></html>";

std::string toJson(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string errorBody(const std::string& message) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("error");
    writer.String(message.c_str(), static_cast<rapidjson::SizeType>(message.size()));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Every refusal is a JSON object {"error": "why"}.
void replyError(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(errorBody(message), "application/json; charset=utf-8");
}

// The reason given for an error status that no handler explained (an unknown path, a request
// httplib could not read).
const char* statusReason(int status) {
    switch (status) {
        case 400:
            return "the request cannot be read";
        case 404:
            return "no such path";
        case 405:
            return "the path does not take this method";
        case 414:
            return "the request line is too long";
        default:
            return "the request cannot be answered";
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned min = 0, code = 0;
        if ((c & 0xe0) == 0xc0) {
            extra = 1, min = 0x80, code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2, min = 0x800, code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xc0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3f);
        }
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        p += extra + 1;
    }
    return true;
}

// A request path as one line of the log: printable ASCII but for the backslash as it stands,
// every other byte as \xHH, so no path can end the line or forge another.
std::string logSafe(const std::string& text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// A required query field: present and not empty.
bool requireParam(const httplib::Request& req, httplib::Response& res, const char* name, std::string* value) {
    *value = req.has_param(name) ? req.get_param_value(name) : std::string();
    if (value->empty()) {
        replyError(res, 400, std::string("missing query field \"") + name + "\"");
        return false;
    }
    return true;
}

// True when the JSON text writes an integer that no 64-bit integer holds: the parser would keep it
// as a double and the stored copy would differ from what the game sent.
bool hasIntegerBeyond64Bits(const std::string& text) {
    struct Scan : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Scan> {
        bool beyond = false;
        bool RawNumber(const char* str, rapidjson::SizeType length, bool) {
            const std::string number(str, length);
            if (number.find_first_of(".eE") != std::string::npos) return true;
            rapidjson::Document one;
            one.Parse(number.c_str(), number.size());
            if (!one.HasParseError() && !one.IsInt64() && !one.IsUint64()) beyond = true;
            return !beyond;
        }
    } scan;
    rapidjson::StringStream in(text.c_str());
    rapidjson::Reader reader;
    reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(in, scan);
    return scan.beyond;
}

// The player id in a save's "uid": "0" for none, else decimal digits. Anything else names no player.
bool parseUid(const std::string& text, int64_t* uid) {
    if (text.empty() || text.size() > 18) return false;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    *uid = value;
    return true;
}

bool isLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

using Clock = std::chrono::steady_clock;

// What one connection may take of the server.
struct Limits {
    std::chrono::milliseconds requestDeadline{0};  // the request line, headers and body, in all
    std::chrono::milliseconds answerDeadline{0};   // the answer, in all, from its first byte
    size_t readBudget = 0;                         // bytes read from the connection, in all
    int perAddress = 0;                            // connections open at once from one address
};

std::string addressText(const sockaddr_storage& addr, int* port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(addr);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        *port = ntohs(v4.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(addr);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        *port = ntohs(v6.sin6_port);
    }
    return text;
}

// One client connection, read against a deadline for the whole request and a byte budget, and
// written against a deadline for the whole answer. A byte that trickles in does not buy more time,
// and a stopping server ends every wait at once.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(int sock, const Limits& limits, int stopFd)
        : sock_(sock),
          limits_(limits),
          stopFd_(stopFd),
          readDeadline_(Clock::now() + limits.requestDeadline) {}

    bool expired() const { return expired_; }        // the request did not arrive in time
    bool overBudget() const { return overBudget_; }  // the request is longer than the budget

    bool is_readable() const override { return begin_ < end_ || wait(POLLIN, readDeadline_); }
    bool is_writable() const override { return wait(POLLOUT, answerDeadline()); }

    ssize_t read(char* ptr, size_t size) override {
        if (begin_ == end_) {
            if (received_ >= limits_.readBudget) {
                overBudget_ = true;
                return -1;
            }
            ssize_t n = -1;
            while (n < 0) {
                if (!wait(POLLIN, readDeadline_)) return -1;
                n = ::recv(sock_, buffer_, std::min(sizeof buffer_, limits_.readBudget - received_),
                           MSG_DONTWAIT);
                if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
            }
            if (n == 0) return 0;
            received_ += static_cast<size_t>(n);
            begin_ = 0;
            end_ = static_cast<size_t>(n);
        }
        size_t n = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        for (;;) {
            if (!wait(POLLOUT, answerDeadline())) return -1;
            ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0) return n;
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t length = sizeof addr;
        if (getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            ip = addressText(addr, &port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t length = sizeof addr;
        if (getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            ip = addressText(addr, &port);
    }
    socket_t socket() const override { return sock_; }

private:
    Clock::time_point answerDeadline() const {
        if (!answering_) {
            answering_ = true;
            answerDeadline_ = Clock::now() + limits_.answerDeadline;
        }
        return answerDeadline_;
    }

    // Until the socket is ready for `events`; false when the deadline passes or the server stops.
    bool wait(short events, Clock::time_point deadline) const {
        for (;;) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                if (events == POLLIN) expired_ = true;
                return false;
            }
            pollfd fds[2] = {{sock_, events, 0}, {stopFd_, POLLIN, 0}};
            int n = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 60000)));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || fds[1].revents) return false;
            if (n > 0) return true;  // ready, or hung up: the read or write says which
        }
    }

    int sock_;
    Limits limits_;
    int stopFd_;
    Clock::time_point readDeadline_;
    mutable Clock::time_point answerDeadline_;
    mutable bool answering_ = false;
    mutable bool expired_ = false;
    bool overBudget_ = false;
    size_t received_ = 0;
    char buffer_[4096];
    size_t begin_ = 0, end_ = 0;
};

// The connection this worker thread is serving, for the error handler to say what ran out.
thread_local const DeadlineStream* tConnection = nullptr;

// Runs each connection on a thread of its own, up to `limit` at once (more wait for a thread),
// started as connections come: a slow client holds one thread, never the others' turn.
class ConnectionThreads : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(size_t limit) : limit_(limit) {}
    ~ConnectionThreads() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(fn));
        if (idle_ == 0 && threads_.size() < limit_) {
            threads_.emplace_back([this] { work(); });
        } else {
            ready_.notify_one();
        }
    }

    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
        }
        ready_.notify_all();
        for (auto& t : threads_) t.join();
    }

private:
    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty()) return;  // stopping, every connection served
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    size_t limit_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    bool stopping_ = false;
};

// The HTTP server with the connection rules above: at most `perAddress` connections from one
// address at once (the rest are answered 429 at once), and each request read by its deadline.
class GuardedServer : public httplib::Server {
public:
    GuardedServer(const Limits& limits, int stopFd) : limits_(limits), stopFd_(stopFd) {}

    // httplib listens with a queue of 5 waiting connections; a burst of clients beyond that would
    // have its connections retried a second later, a normal client's among them.
    void widenBacklog() { ::listen(svr_sock_, 512); }

private:
    bool process_and_close_socket(socket_t sock) override {
        sockaddr_storage addr{};
        socklen_t length = sizeof addr;
        int port = 0;
        std::string address;
        if (getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            address = addressText(addr, &port);
        if (admit(address)) {
            DeadlineStream stream(sock, limits_, stopFd_);
            tConnection = &stream;
            bool closed = false;
            process_request(stream, true, closed, nullptr);
            tConnection = nullptr;
            leave(address);
        } else {
            refuse(sock);
        }
        closeGently(sock);
        return true;
    }

    bool admit(const std::string& address) {
        std::lock_guard<std::mutex> lock(mutex_);
        int& open = open_[address];
        if (open >= limits_.perAddress) {
            if (open == 0) open_.erase(address);
            return false;
        }
        ++open;
        return true;
    }
    void leave(const std::string& address) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = open_.find(address);
        if (it != open_.end() && --it->second <= 0) open_.erase(it);
    }

    // The short answer to a connection over its address's bound, sent without reading anything.
    static void refuse(socket_t sock) {
        const std::string body = errorBody("too many connections from this address; try again later");
        const std::string answer =
            "HTTP/1.1 429 Too Many Requests\r\nContent-Type: application/json; "
            "charset=utf-8\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nRetry-After: 1\r\nConnection: close\r\n\r\n" + body;
        // A fresh connection's send buffer takes this whole; a client that keeps it full gets nothing.
        (void)::send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    // Closes after the answer: what the client still sends is read and dropped for a moment, so the
    // close does not reset the connection before the client has read the answer.
    void closeGently(socket_t sock) const {
        ::shutdown(sock, SHUT_WR);
        const auto until = Clock::now() + std::chrono::milliseconds(100);
        char sink[4096];
        size_t dropped = 0;
        while (dropped < 65536) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) break;
            pollfd fds[2] = {{sock, POLLIN, 0}, {stopFd_, POLLIN, 0}};
            int n = ::poll(fds, 2, static_cast<int>(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || fds[1].revents) break;
            ssize_t got = ::recv(sock, sink, sizeof sink, MSG_DONTWAIT);
            if (got <= 0) break;
            dropped += static_cast<size_t>(got);
        }
        ::close(sock);
    }

    Limits limits_;
    int stopFd_;
    std::mutex mutex_;
    std::map<std::string, int> open_;
};

}  // namespace

struct CloudServer::Impl {
    Options options;
    PlayerStore store;
    std::unique_ptr<GuardedServer> server;
    std::thread thread;
    int stopPipe[2] = {-1, -1};  // written on stop: every connection's wait ends
    int port = -1;
    std::string lastError;

    mutable std::mutex mutex;  // guards everything below
    std::condition_variable wake;
    bool stopping = false;
    Fault fault;
    int faultLeft = 0;  // requests the fault still applies to; -1 = until cleared
    std::deque<RecordedRequest> records;
    FILE* log = nullptr;

    // Takes the fault for one request, if any; false when the request is answered normally.
    bool takeFault(Fault* out) {
        std::lock_guard<std::mutex> lock(mutex);
        if (faultLeft == 0) return false;
        *out = fault;
        if (faultLeft > 0 && --faultLeft == 0) fault = Fault();
        return true;
    }

    // Applies the current fault to a protocol request; true when it has answered the request.
    bool applyFault(httplib::Response& res) {
        Fault f;
        if (!takeFault(&f)) return false;
        if (f.delayMs > 0) {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait_for(lock, std::chrono::milliseconds(f.delayMs), [this] { return stopping; });
        }
        if (f.malformed) {
            res.status = f.status ? f.status : 200;
            res.set_content(kMalformedBody, "text/html");
            return true;
        }
        if (f.hasBody) {
            res.status = f.status ? f.status : 200;
            res.set_content(f.body, "application/json; charset=utf-8");
            return true;
        }
        if (f.status) {
            replyError(res, f.status, "answer forced by the test control");
            return true;
        }
        return false;
    }

    void handleGetByOpenId(const httplib::Request& req, httplib::Response& res) {
        std::string appid, provider, openid;
        if (!requireParam(req, res, "appid", &appid) || !requireParam(req, res, "provider", &provider) ||
            !requireParam(req, res, "openid", &openid)) {
            return;
        }
        int64_t id = store.findByAuth(appid, provider, openid);
        std::string stored;
        if (id == 0 || !store.properties(id, &stored)) {
            replyError(res, 404, "no such player");
            return;
        }
        rapidjson::Document props;
        if (!eng::parseJson(props, stored.data(), stored.size()) || !props.IsObject()) {
            replyError(res, 500, "stored properties are damaged");
            return;
        }

        rapidjson::Document reply(rapidjson::kObjectType);
        auto& alloc = reply.GetAllocator();
        std::string idText = std::to_string(id);
        reply.AddMember("id", rapidjson::Value(idText.c_str(), alloc), alloc);
        if (req.has_param("props")) {
            // Only the named members, in the order asked for.
            rapidjson::Value some(rapidjson::kObjectType);
            std::string names = req.get_param_value("props");
            size_t start = 0;
            while (start <= names.size()) {
                size_t comma = names.find(',', start);
                std::string name =
                    names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                auto member = props.FindMember(name.c_str());
                if (!name.empty() && member != props.MemberEnd() && !some.HasMember(name.c_str())) {
                    some.AddMember(rapidjson::Value(name.c_str(), alloc),
                                   rapidjson::Value(member->value, alloc), alloc);
                }
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            reply.AddMember("properties", some, alloc);
        } else {
            reply.AddMember("properties", rapidjson::Value(props, alloc), alloc);
        }
        res.status = 200;
        res.set_content(toJson(reply), "application/json; charset=utf-8");
    }

    void handleSave(const httplib::Request& req, httplib::Response& res) {
        std::string appid, uidText;
        if (!requireParam(req, res, "appid", &appid) || !requireParam(req, res, "uid", &uidText)) return;
        if (appid.size() > kMaxIdField) {
            replyError(res, 400, "\"appid\" is longer than " + std::to_string(kMaxIdField) + " bytes");
            return;
        }
        int64_t uid = 0;
        bool knownForm = parseUid(uidText, &uid);
        if (req.body.size() > options.maxSaveBytes) {
            replyError(res, 413, saveTooLong());
            return;
        }
        // The archive and the ids are echoed to other devices as JSON text: they must be UTF-8.
        if (!isValidUtf8(req.body)) {
            replyError(res, 400, "the body is not valid UTF-8");
            return;
        }

        rapidjson::Document body;
        if (!eng::parseJson(body, req.body.data(), req.body.size()) || !body.IsObject()) {
            replyError(res, 400, "the body is not a JSON object");
            return;
        }
        auto props = body.FindMember("properties");
        if (props == body.MemberEnd() || !props->value.IsObject()) {
            replyError(res, 400, "\"properties\" must be an object");
            return;
        }
        if (hasIntegerBeyond64Bits(req.body)) {
            replyError(res, 400, "an integer in the body does not fit in 64 bits");
            return;
        }
        PlayerStore::Auths auths;
        auto authsMember = body.FindMember("auths");
        if (authsMember != body.MemberEnd()) {
            if (!authsMember->value.IsObject()) {
                replyError(res, 400, "\"auths\" must be an object of strings");
                return;
            }
            for (const auto& auth : authsMember->value.GetObject()) {
                if (!auth.value.IsString()) {
                    replyError(res, 400, "\"auths\" must be an object of strings");
                    return;
                }
                if (auth.name.GetStringLength() > kMaxIdField || auth.value.GetStringLength() > kMaxIdField) {
                    replyError(
                        res, 400,
                        "an account in \"auths\" is longer than " + std::to_string(kMaxIdField) + " bytes");
                    return;
                }
                auths.emplace_back(std::string(auth.name.GetString(), auth.name.GetStringLength()),
                                   std::string(auth.value.GetString(), auth.value.GetStringLength()));
            }
        }
        if (!knownForm) {
            replyError(res, 404, "no such player");
            return;
        }

        auto saved = store.save(appid, uid, toJson(props->value), auths);
        switch (saved.code) {
            case PlayerStore::SaveCode::Ok:
                break;
            case PlayerStore::SaveCode::NoSuchPlayer:
                replyError(res, 404, "no such player");
                return;
            case PlayerStore::SaveCode::AuthConflict:
                replyError(res, 409, "an account in \"auths\" belongs to another player");
                return;
            case PlayerStore::SaveCode::NoAuth:
                replyError(res, 400, "a new player needs an account in \"auths\"");
                return;
            case PlayerStore::SaveCode::Failed:
                replyError(res, 500, "the player store failed");
                return;
        }

        // The client runs its sync decision again on this reply, so it must carry back the saved
        // level and gold: without them the client sees level 0 and uploads once more.
        rapidjson::Document reply(rapidjson::kObjectType);
        auto& alloc = reply.GetAllocator();
        std::string idText = std::to_string(saved.id);
        reply.AddMember("id", rapidjson::Value(idText.c_str(), alloc), alloc);
        rapidjson::Value echo(rapidjson::kObjectType);
        for (const char* name : {"max_pass_lv", "cur_gold_num"}) {
            auto member = props->value.FindMember(name);
            if (member != props->value.MemberEnd()) {
                echo.AddMember(rapidjson::StringRef(name), rapidjson::Value(member->value, alloc), alloc);
            }
        }
        reply.AddMember("properties", echo, alloc);
        res.status = 200;
        res.set_content(toJson(reply), "application/json; charset=utf-8");
    }

    void handleControl(const httplib::Request& req, httplib::Response& res);

    std::string saveTooLong() const {
        return "a save is at most " + std::to_string(options.maxSaveBytes) + " bytes";
    }

    // Before any body is read: one announced over the cap, or compressed (it could inflate past
    // the cap), is refused unread.
    httplib::Server::HandlerResponse screen(const httplib::Request& req, httplib::Response& res) const {
        if (req.has_header("Content-Encoding") && req.get_header_value("Content-Encoding") != "identity") {
            replyError(res, 415, "a compressed body is not taken");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.has_header("Content-Length")) {
            const std::string length = req.get_header_value("Content-Length");
            char* end = nullptr;
            errno = 0;
            unsigned long long bytes = std::strtoull(length.c_str(), &end, 10);
            if (length.empty() || *end || errno == ERANGE || bytes > options.maxSaveBytes) {
                replyError(res, 413, saveTooLong());
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }

    // The error answers that came from the connection rather than a handler; the rest keep their
    // handler's reason, or get the status's own words.
    httplib::Server::HandlerResponse errorAnswer(httplib::Response& res) const {
        if (tConnection && tConnection->expired()) {
            replyError(res, 408,
                       "the request did not arrive within " +
                           std::to_string(options.requestDeadlineMs / 1000.0).substr(0, 4) + " s");
        } else if (tConnection && tConnection->overBudget()) {
            replyError(res, 413, saveTooLong());
        } else if (res.body.empty()) {
            replyError(res, res.status, statusReason(res.status));
        } else {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        return httplib::Server::HandlerResponse::Handled;
    }

    void writeLog(const httplib::Request& req, const httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!log) return;
        // Never the body or the query: they carry the player's archive and account ids.
        // The path is the client's text, decoded: escaped, it cannot break or forge a line.
        std::fprintf(log, "%s %s %d\n", logSafe(req.method).c_str(), logSafe(req.path).c_str(), res.status);
        std::fflush(log);
    }

    // Kept before the answer goes out, so a client that has its answer finds its request here.
    void record(const httplib::Request& req, const httplib::Response& res) {
        if (req.path == kControlPath) return;
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        r.target = req.target;
        r.params.insert(req.params.begin(), req.params.end());
        r.contentType = req.get_header_value("Content-Type");
        r.body = req.body;
        r.status = res.status;
        std::lock_guard<std::mutex> lock(mutex);
        records.push_back(std::move(r));
        if (records.size() > kRecordedRequests) records.pop_front();
    }

    void setFault(const Fault& f) {
        std::lock_guard<std::mutex> lock(mutex);
        bool any = f.status || f.delayMs > 0 || f.malformed || f.hasBody;
        fault = any ? f : Fault();
        faultLeft = !any ? 0 : (f.count > 0 ? f.count : -1);
    }
};

void CloudServer::Impl::handleControl(const httplib::Request& req, httplib::Response& res) {
    if (!isLoopback(req.remote_addr)) {
        replyError(res, 403, "the test control answers loopback only");
        return;
    }
    rapidjson::Document body;
    if (!eng::parseJson(body, req.body.data(), req.body.size()) || !body.IsObject()) {
        replyError(res, 400, "the body is not a JSON object");
        return;
    }
    auto member = [&body](const char* name) -> const rapidjson::Value* {
        auto it = body.FindMember(name);
        return it == body.MemberEnd() ? nullptr : &it->value;
    };
    if (auto* reset = member("reset")) {
        if (!reset->IsBool()) {
            replyError(res, 400, "\"reset\" must be true or false");
            return;
        }
        if (reset->GetBool()) {
            store.clear();
            setFault(Fault());
            res.set_content("{\"ok\":true}", "application/json");
            return;
        }
    }
    Fault f;
    if (auto* v = member("status")) {
        if (!v->IsInt() || (v->GetInt() != 0 && (v->GetInt() < 100 || v->GetInt() > 599))) {
            replyError(res, 400, "\"status\" must be an HTTP status");
            return;
        }
        f.status = v->GetInt();
    }
    if (auto* v = member("delayMs")) {
        if (!v->IsInt() || v->GetInt() < 0) {
            replyError(res, 400, "\"delayMs\" must be a count of milliseconds");
            return;
        }
        f.delayMs = v->GetInt();
    }
    if (auto* v = member("malformed")) {
        if (!v->IsBool()) {
            replyError(res, 400, "\"malformed\" must be true or false");
            return;
        }
        f.malformed = v->GetBool();
    }
    if (auto* v = member("body")) {
        if (!v->IsString()) {
            replyError(res, 400, "\"body\" must be a string");
            return;
        }
        f.hasBody = true;
        f.body.assign(v->GetString(), v->GetStringLength());
    }
    if (auto* v = member("count")) {
        if (!v->IsInt() || v->GetInt() < 0) {
            replyError(res, 400, "\"count\" must be a number of requests");
            return;
        }
        f.count = v->GetInt();
    }
    setFault(f);
    res.set_content("{\"ok\":true}", "application/json");
}

CloudServer::CloudServer() : CloudServer(Options()) {}

CloudServer::CloudServer(Options options) : impl_(new Impl) {
    impl_->options = std::move(options);
}

CloudServer::~CloudServer() {
    stop();
    if (impl_->log) std::fclose(impl_->log);
}

int CloudServer::start(int port) {
    Impl& d = *impl_;
    if (d.server) return d.port;
    if (!d.store.open(d.options.dbPath, &d.lastError)) return -1;
    if (!d.options.logPath.empty() && !d.log) {
        d.log = std::fopen(d.options.logPath.c_str(), "a");
        if (!d.log) {
            d.lastError = "cannot open the request log " + d.options.logPath;
            return -1;
        }
    }

    if (pipe(d.stopPipe) != 0) {
        d.lastError = "cannot make the stop pipe";
        return -1;
    }
    Limits limits;
    limits.requestDeadline = std::chrono::milliseconds(d.options.requestDeadlineMs);
    limits.answerDeadline = std::chrono::milliseconds(d.options.requestDeadlineMs);
    // The request line and headers come on top of the body; httplib takes lines of up to 8 KB.
    limits.readBudget = d.options.maxSaveBytes + 64 * 1024;
    limits.perAddress = d.options.connectionsPerAddress;
    auto server = std::make_unique<GuardedServer>(limits, d.stopPipe[0]);
    const size_t threads = static_cast<size_t>(d.options.connectionThreads);
    server->new_task_queue = [threads] { return new ConnectionThreads(threads); };
    Impl* self = impl_.get();
    auto protocol = [self](void (Impl::*handler)(const httplib::Request&, httplib::Response&)) {
        return [self, handler](const httplib::Request& req, httplib::Response& res) {
            if (!self->applyFault(res)) (self->*handler)(req, res);
        };
    };
    server->Get(kGetByOpenIdPath, protocol(&Impl::handleGetByOpenId));
    server->Post(kSavePath, protocol(&Impl::handleSave));
    server->Post(kControlPath, [self](const httplib::Request& req, httplib::Response& res) {
        self->handleControl(req, res);
    });
    // A handled request is logged before its answer goes out, so the log keeps the order in which
    // clients got their answers; the rest (unknown paths, unreadable requests) after.
    static thread_local bool logged = false;
    server->set_post_routing_handler([self](const httplib::Request& req, httplib::Response& res) {
        self->record(req, res);
        self->writeLog(req, res);
        logged = true;
    });
    server->set_logger([self](const httplib::Request& req, const httplib::Response& res) {
        if (!logged) self->writeLog(req, res);
        logged = false;
    });
    server->set_pre_routing_handler(httplib::Server::HandlerWithResponse(
        [self](const httplib::Request& req, httplib::Response& res) { return self->screen(req, res); }));
    server->set_error_handler(httplib::Server::HandlerWithResponse(
        [self](const httplib::Request&, httplib::Response& res) { return self->errorAnswer(res); }));
    server->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        replyError(res, 500, "internal error");
    });
    // One request per connection: a client holding a connection open would otherwise keep stop()
    // waiting for the keep-alive to run out.
    server->set_keep_alive_max_count(1);

    int bound = -1;
    if (port == 0) {
        bound = server->bind_to_any_port("127.0.0.1");
    } else if (server->bind_to_port("127.0.0.1", port)) {
        bound = port;
    }
    if (bound <= 0) {
        d.lastError = "cannot listen on 127.0.0.1:" + std::to_string(port);
        closeStopPipe();
        return -1;
    }
    server->widenBacklog();
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.stopping = false;
    }
    GuardedServer* raw = server.get();
    d.server = std::move(server);
    d.port = bound;
    d.thread = std::thread([raw] { raw->listen_after_bind(); });
    // stop() only reaches a server that runs its accept loop; wait for it (bounded).
    for (int i = 0; i < 5000 && !raw->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

void CloudServer::stop() {
    Impl& d = *impl_;
    if (!d.server) return;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.stopping = true;
    }
    d.wake.notify_all();
    char byte = 1;
    (void)::write(d.stopPipe[1], &byte, 1);
    d.server->stop();
    if (d.thread.joinable()) d.thread.join();
    d.server.reset();
    closeStopPipe();
    d.port = -1;
}

void CloudServer::closeStopPipe() {
    for (int& fd : impl_->stopPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

bool CloudServer::isRunning() const {
    return impl_->server && impl_->server->is_running();
}

int CloudServer::port() const {
    return impl_->port;
}

std::string CloudServer::lastError() const {
    return impl_->lastError;
}

void CloudServer::setFault(const Fault& fault) {
    impl_->setFault(fault);
}

void CloudServer::clearFault() {
    impl_->setFault(Fault());
}

void CloudServer::reset() {
    impl_->store.clear();
    impl_->setFault(Fault());
}

std::vector<CloudServer::RecordedRequest> CloudServer::recentRequests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return {impl_->records.begin(), impl_->records.end()};
}
