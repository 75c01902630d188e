/*
 * Runs HTTP transfers on one worker thread with libcurl's multi interface and brings the outcomes
 * back to the main thread. send() copies the request into a Job, records it in the pending map and
 * queues it; the worker starts it, collects the reply and posts a Result, which deliver() turns
 * into a response for the callback. The pending map belongs to the main thread and decides whether
 * a result still counts, so cancelling removes the entry there and flags the Job for the worker.
 * The incoming queue and the stop flag are shared under a mutex, and posted tasks hold only a weak
 * pointer to the core.
 */
#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/MainThreadQueue.h"

namespace eng {

namespace {

// What the worker needs of a request, copied on the main thread at send(): the worker never
// touches the reference-counted request itself.
struct Job {
    uint64_t id = 0;
    std::string url;
    bool post = false;
    std::vector<std::string> headers;
    // libcurl reads the POST body from here without copying it, so the Job must outlive its
    // transfer.
    std::string body;
    long connectTimeoutMs = 0;
    long timeoutMs = 0;
    size_t maxReply = 0;  // 0 = no cap
    // Set by the main thread and read by the worker, also in the middle of a transfer.
    std::atomic<bool> cancelled{false};

    // Worker side only.
    CURL* easy = nullptr;
    // libcurl does not copy the list, so it is freed only in finish(), after the handle is gone.
    curl_slist* headerList = nullptr;
    std::vector<char> reply;
    // Tells makeResult() that the write error it sees came from the size cap.
    bool replyTooLong = false;
    char error[CURL_ERROR_SIZE] = {};
};

struct Result {
    HttpResponse::ErrorKind kind = HttpResponse::ErrorKind::NO_RESPONSE;
    long code = 0;
    std::vector<char> body;
    std::string error;
};

// libcurl calls this on the worker for each piece of body. Returning fewer bytes than were offered
// makes the transfer fail with a write error.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    if (job->cancelled.load()) return 0;  // aborts the transfer
    // The reply never exceeds the cap, so the subtraction cannot wrap. With a cap of 100 and 80
    // bytes held, a piece of 20 is taken and a piece of 30 stops the transfer.
    if (job->maxReply && size * count > job->maxReply - job->reply.size()) {
        // A reply without a length, or longer than it said: stopped before it fills the memory.
        job->replyTooLong = true;
        job->reply.clear();
        return 0;
    }
    job->reply.insert(job->reply.end(), data, data + size * count);
    return size * count;
}

// A function rather than the bare macro, so that it can serve as a shared_ptr deleter in
// cancelEntry().
void releaseRef(Ref* ref) {
    ENG_SAFE_RELEASE(ref);
}

}  // namespace

struct HttpClient::Core {
    HttpClient* client = nullptr;
    // Weak, because a strong pointer to itself would keep the Core alive forever.
    std::weak_ptr<Core> self;

    // Main thread: requests sent and not yet delivered.
    struct Pending {
        HttpRequest* request = nullptr;  // retained
        std::shared_ptr<Job> job;
    };
    // Keyed by id and not by request, so one request sent twice has two independent entries. Only
    // the main thread touches it, hence no lock.
    std::unordered_map<uint64_t, Pending> pending;
    uint64_t nextId = 1;
    std::atomic<int> connectTimeout{30};
    std::atomic<int> readTimeout{60};

    // Shared with the worker.
    std::mutex mutex;
    std::deque<std::shared_ptr<Job>> incoming;
    bool stopping = false;
    // Driven by the worker alone while it runs. Other threads only call curl_multi_wakeup on it,
    // which libcurl allows.
    CURLM* multi = nullptr;
    std::thread worker;

    Core() {
        static std::once_flag curlInit;
        // Global initialisation must happen once per process and before other libcurl use, even if
        // the client is destroyed and created again.
        std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        // Started last, since run() uses the multi handle at once.
        worker = std::thread([this] { run(); });
    }

    // The order matters: the worker must have left its loop and released its easy handles before
    // the multi handle is cleaned up. Requests still pending are released without a response.
    ~Core() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        // Cuts short the poll in run(), which could otherwise delay the join by up to a second. A
        // wakeup sent just before the poll begins is not lost; it makes that poll return at once.
        curl_multi_wakeup(multi);
        if (worker.joinable()) worker.join();
        curl_multi_cleanup(multi);
        for (auto& entry : pending) releaseRef(entry.second.request);
        pending.clear();
    }

    void wake() { curl_multi_wakeup(multi); }

    // ----- worker thread -----

    void start(const std::shared_ptr<Job>& job) {
        CURL* easy = curl_easy_init();
        // The Job's handle stays null here, which tells run() not to add it to the running list.
        if (!easy) {
            Result r;
            r.error = "cannot start a transfer";
            post(job->id, std::move(r));
            return;
        }
        job->easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
        // Keeps libcurl from using signals for timeouts, which does not suit a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Addresses come from configuration the game downloads; only web addresses are fetched.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->error);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job->connectTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job->timeoutMs);
        // Lets run() find the Job again from the handle named in a completion message.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
        // A reply that announces a length over the cap is refused before its body comes.
        if (job->maxReply)
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job->maxReply));
        for (const auto& h : job->headers) job->headerList = curl_slist_append(job->headerList, h.c_str());
        if (job->headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headerList);
        if (job->post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job->body.data());
            // With an explicit size the body may contain zero bytes and is not measured as a C
            // string.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job->body.size()));
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        curl_multi_add_handle(multi, easy);
    }

    // Called once for each started job. The handle leaves the multi handle before it is destroyed,
    // and results must be read from it beforehand.
    void finish(Job& job) {
        curl_multi_remove_handle(multi, job.easy);
        curl_easy_cleanup(job.easy);
        curl_slist_free_all(job.headerList);
        job.easy = nullptr;
        job.headerList = nullptr;
    }

    void post(uint64_t id, Result result) {
        std::weak_ptr<Core> weak = self;
        MainThreadQueue::instance().post([weak, id, result = std::move(result)]() mutable {
            // The locked pointer keeps the Core alive through deliver(), even if the callback
            // destroys the client. If the client is already gone, the result is dropped.
            if (auto core = weak.lock()) core->deliver(id, std::move(result));
        });
    }

    void run() {
        std::vector<std::shared_ptr<Job>> running;
        for (;;) {
            std::deque<std::shared_ptr<Job>> fresh;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) break;
                // Swapping empties the queue in one step, so the lock is not held while transfers
                // start.
                fresh.swap(incoming);
            }
            for (auto& job : fresh) {
                // Cancelled before it started, so there is no handle to clean up.
                if (job->cancelled.load()) continue;
                start(job);
                if (job->easy) running.push_back(job);
            }
            // A cancelled transfer is dropped here; its CANCELLED response was already posted.
            running.erase(std::remove_if(running.begin(), running.end(),
                                         [this](const std::shared_ptr<Job>& job) {
                                             if (!job->cancelled.load()) return false;
                                             finish(*job);
                                             return true;
                                         }),
                          running.end());

            int active = 0;
            // Does what can be done without blocking; body data reaches onBody() from inside this
            // call.
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Job* done = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&done));
                // Copied now, because the message is no longer valid once finish() removes the
                // handle.
                CURLcode code = msg->data.result;
                auto it = std::find_if(running.begin(), running.end(),
                                       [done](const std::shared_ptr<Job>& j) { return j.get() == done; });
                if (it == running.end()) continue;
                // This copy keeps the Job alive after it leaves the list, while makeResult() and
                // finish() still use it.
                std::shared_ptr<Job> job = *it;
                running.erase(it);
                Result r = makeResult(*job, code);
                finish(*job);
                // Spares a useless task. A cancel that comes after this check is caught by
                // deliver(), which finds no pending entry.
                if (!job->cancelled.load()) post(job->id, std::move(r));
            }
            // Sleeps until there is network activity, a libcurl timer is due, a wakeup arrives or
            // a second has passed.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& job : running) finish(*job);
    }

    static Result makeResult(Job& job, CURLcode code) {
        Result r;
        // Read before the outcome is judged, so a transfer that breaks after its headers still
        // reports the status it received.
        curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &r.code);
        // The cap shows up in two ways: onBody() sets the flag when too much data arrives, and
        // libcurl returns the code when the announced length is already too large.
        if (job.replyTooLong || code == CURLE_FILESIZE_EXCEEDED) {
            r.kind = HttpResponse::ErrorKind::NO_RESPONSE;
            r.error = "the reply is longer than " + std::to_string(job.maxReply) + " bytes";
        } else if (code == CURLE_OK) {
            r.body = std::move(job.reply);
            // A completed transfer keeps its body whatever the status. A 404 gives STATUS, the
            // server's error page as body and the text "HTTP status 404".
            if (r.code >= 200 && r.code < 300) {
                r.kind = HttpResponse::ErrorKind::NONE;
            } else {
                r.kind = HttpResponse::ErrorKind::STATUS;
                r.error = "HTTP status " + std::to_string(r.code);
            }
        } else {
            r.kind = code == CURLE_OPERATION_TIMEDOUT ? HttpResponse::ErrorKind::TIMEOUT
                                                      : HttpResponse::ErrorKind::NO_RESPONSE;
            // The buffer holds the more specific text when libcurl filled it; otherwise the
            // general text for the code is used.
            r.error = job.error[0] ? job.error : curl_easy_strerror(code);
        }
        return r;
    }

    // ----- main thread -----

    void deliver(uint64_t id, Result result) {
        auto it = pending.find(id);
        if (it == pending.end()) return;  // cancelled meanwhile: its CANCELLED response stands instead
        HttpRequest* request = it->second.request;
        // Erased before the callback runs, so the callback may send or cancel the same request
        // without meeting this entry. The reference is released only afterwards, because respond()
        // still uses the request.
        pending.erase(it);
        respond(request, std::move(result));
        releaseRef(request);
    }

    void respond(HttpRequest* request, Result result) {
        auto* response = new HttpResponse(request);
        response->setResult(result.kind, result.code, std::move(result.body), std::move(result.error));
        const auto& callback = request->getResponseCallback();
        if (callback) {
            try {
                callback(client, response);
            } catch (const std::exception& e) {
                eng::log("HttpClient: the callback for %s threw: %s", request->getUrl().c_str(), e.what());
            } catch (...) {
                eng::log("HttpClient: the callback for %s threw", request->getUrl().c_str());
            }
        }
        response->release();
    }

    void cancelEntry(uint64_t id) {
        auto it = pending.find(id);
        if (it == pending.end()) return;
        it->second.job->cancelled.store(true);
        // The reference moves into the task, which releases it even if the queue is cleared.
        std::shared_ptr<HttpRequest> request(it->second.request, releaseRef);
        // From here on a reply already waiting in the main thread's queue finds no entry and is
        // ignored.
        pending.erase(it);
        std::weak_ptr<Core> weak = self;
        MainThreadQueue::instance().post([weak, request] {
            auto core = weak.lock();
            if (!core) return;
            Result r;
            r.kind = HttpResponse::ErrorKind::CANCELLED;
            r.error = "cancelled";
            core->respond(request.get(), std::move(r));
        });
    }
};

HttpClient* HttpClient::getInstance() {
    return Singleton<HttpClient>::get();
}

void HttpClient::destroyInstance() {
    Singleton<HttpClient>::destroy();
}

HttpClient::HttpClient() : core_(std::make_shared<Core>()) {
    core_->client = this;
    // Cannot be done in Core's own constructor, since the shared_ptr does not exist yet. The
    // worker reads it only for a queued job, and none can be queued before this constructor
    // returns.
    core_->self = core_;
}

HttpClient::~HttpClient() {
    // A delivery in progress may keep the Core alive a little longer, so its pointer to this
    // client is cleared first.
    core_->client = nullptr;
    core_.reset();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    auto job = std::make_shared<Job>();
    job->id = core_->nextId++;
    job->url = request->getUrl();
    job->post = request->getRequestType() == HttpRequest::Type::POST;
    job->headers = request->getHeaders();
    job->body = request->getRequestData();
    job->maxReply = request->getMaxResponseSize();
    job->connectTimeoutMs = core_->connectTimeout.load() * 1000L;
    float timeout = request->getTimeout();
    // The request's own timeout wins when positive: 2.5 s becomes 2500 ms. A tiny value such as
    // 0.0004 s would truncate to 0, which libcurl takes as no limit, so it is raised to 1 ms.
    job->timeoutMs =
        timeout > 0.f ? std::max(1L, static_cast<long>(timeout * 1000.f)) : core_->readTimeout.load() * 1000L;
    // Connecting is part of the whole transfer: with a 5 s timeout, the default 30 s to connect
    // shrinks to 5 s.
    if (job->connectTimeoutMs > job->timeoutMs) job->connectTimeoutMs = job->timeoutMs;

    request->retain();
    core_->pending[job->id] = Core::Pending{request, job};
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        core_->incoming.push_back(job);
    }
    core_->wake();
}

void HttpClient::cancel(HttpRequest* request) {
    if (!request) return;
    // The ids are gathered first because cancelEntry() erases from the map being walked. A request
    // sent several times has each of its pending sends cancelled, in the order of sending.
    std::vector<uint64_t> ids;
    for (const auto& entry : core_->pending) {
        if (entry.second.request == request) ids.push_back(entry.first);
    }
    std::sort(ids.begin(), ids.end());
    for (uint64_t id : ids) core_->cancelEntry(id);
    // Makes the worker drop the transfers now instead of after its poll ends.
    if (!ids.empty()) core_->wake();
}

void HttpClient::cancelAll() {
    std::vector<uint64_t> ids;
    for (const auto& entry : core_->pending) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());  // cancelled responses arrive in the order of sending
    for (uint64_t id : ids) core_->cancelEntry(id);
    if (!ids.empty()) core_->wake();
}

void HttpClient::setTimeoutForConnect(int seconds) {
    // At least one second, as libcurl gives 0 a special meaning. The new value applies to later
    // sends; jobs already sent keep the one they copied.
    core_->connectTimeout.store(std::max(1, seconds));
}
void HttpClient::setTimeoutForRead(int seconds) {
    core_->readTimeout.store(std::max(1, seconds));
}
int HttpClient::getTimeoutForConnect() const {
    return core_->connectTimeout.load();
}
int HttpClient::getTimeoutForRead() const {
    return core_->readTimeout.load();
}

size_t HttpClient::pendingCount() const {
    return core_->pending.size();
}

std::string HttpClient::escapeQueryComponent(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    // Works byte by byte, so a UTF-8 character of two bytes becomes two escapes: C3 A9 gives
    // "%C3%A9". The unsigned type keeps the table index from going negative for bytes above 127.
    for (unsigned char c : value) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // The high half of the byte comes first: a space, 0x20, gives digits 2 and 0, so
            // "%20".
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace eng
