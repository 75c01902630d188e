#include "CloudServer.h"

#include <httplib.h>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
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

void replyError(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(message + "\n", "text/plain; charset=utf-8");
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

}  // namespace

struct CloudServer::Impl {
    Options options;
    PlayerStore store;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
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

    void writeLog(const httplib::Request& req, const httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!log) return;
        // Never the body or the query: they carry the player's archive and account ids.
        std::fprintf(log, "%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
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

    auto server = std::make_unique<httplib::Server>();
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
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.stopping = false;
    }
    httplib::Server* raw = server.get();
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
    d.server->stop();
    if (d.thread.joinable()) d.thread.join();
    d.server.reset();
    d.port = -1;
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
