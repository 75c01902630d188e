/*
 * Drives the HTTP client against local servers over real sockets and checks how each request ends.
 * A server thread answers, the client queues the outcome, and callbacks run on the test's thread
 * when MainThreadQueue is drained, which the frames() helper does in a loop. Each callback appends
 * a record to got, so tests can check both what arrived and how often. Cancelling, timeouts and
 * shutdown use a route that is held open until the test releases it. Two standalone tests cover
 * certificate checking and query escaping.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/MainThreadQueue.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using Kind = eng::HttpResponse::ErrorKind;

namespace {

// A copy of what a callback saw, with the thread and the moment it ran, so the checks can be made
// after the response is gone.
struct Got {
    Kind kind;
    long code;
    std::string body;
    std::string tag;
    bool onMainThread;
    bool insideDrain;
};

// A loopback server with a route per reply the game must handle, and a slow route held until
// the test lets it go.

// A server stopped before its thread has entered the accept loop would never see the stop (the
// loop would then wait for a connection forever), so tests wait until it listens.
bool waitUntilListening(httplib::Server& server) {
    // Waits at most 5000 steps of about 1 ms, so a server that never starts fails the test instead
    // of hanging it.
    for (int i = 0; i < 5000 && !server.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return server.is_running();
}

// Runs one server and one client per test. The handlers run on server threads and the callbacks on
// the test's thread; the two sides share only the slow-route state.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::MainThreadQueue::instance().clear();
        mainThread = std::this_thread::get_id();
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(
                req.get_header_value("X-Game") + "|" + req.get_header_value("Content-Type") + "|" + req.body,
                "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such player", "text/plain");
        });
        server.Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // 3000 bytes, with their length announced or sent in chunks without one.
        server.Get("/long", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(3000, 'x'), "text/plain");
        });
        server.Get("/long-chunked", [](const httplib::Request&, httplib::Response& res) {
            // The library calls this repeatedly with the number of bytes sent so far. Six pieces
            // of 500 bring offset to 3000, and the next call ends the reply.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 3000) {
                    sink.done();
                } else {
                    std::string piece(500, 'x');
                    sink.write(piece.data(), piece.size());
                }
                return true;
            });
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(slowMutex);
            slowEntered = true;
            // Waiting gives up the mutex, so releaseSlow() can take it. The predicate covers a
            // release that came before the wait, and the 10-second limit keeps the handler from
            // blocking forever.
            slowCv.wait_for(lock, std::chrono::seconds(10), [this] { return slowReleased; });
            res.set_content("late", "text/plain");
            slowFinished = true;
        });
        // Binding happens here, not on the server thread, so the port chosen by the system is
        // known before any address is built.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        ASSERT_TRUE(waitUntilListening(server));
        client = HttpClient::getInstance();
    }

    void TearDown() override {
        // The order matters: a handler still held in /slow would keep the server from finishing
        // until its wait ran out. The client goes next, then the server is stopped and its thread
        // joined, since destroying a joinable thread ends the process. The queue is cleared last,
        // after everything that could add to it.
        releaseSlow();
        HttpClient::destroyInstance();
        server.stop();
        serverThread.join();
        eng::MainThreadQueue::instance().clear();
    }

    // The flag changes under the mutex so that the waiting handler cannot miss the notification.
    // It stays set, so later /slow requests in the same test are answered at once.
    void releaseSlow() {
        std::lock_guard<std::mutex> lock(slowMutex);
        slowReleased = true;
        slowCv.notify_all();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Prepares a GET whose callback records into got. The callback captures this, and its check on
    // the sender uses whatever client holds at delivery time.
    HttpRequest* request(const std::string& address, const std::string& tag) {
        auto* r = HttpRequest::create();
        r->setUrl(address);
        r->setTag(tag);
        r->setResponseCallback([this](HttpClient* from, HttpResponse* response) {
            EXPECT_EQ(from, client);
            got.push_back(Got{response->getErrorKind(), response->getResponseCode(),
                              response->getResponseDataString(), response->getHttpRequest()->getTag(),
                              std::this_thread::get_id() == mainThread, insideDrain});
        });
        return r;
    }

    // Runs frames (queue drains) until the condition holds; bounded, for real sockets and threads.
    bool frames(const std::function<bool()>& until, int maxMs = 10000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < end) {
            // Lets the callback record whether it was called from inside a drain or directly by
            // some client method.
            insideDrain = true;
            eng::MainThreadQueue::instance().drain();
            insideDrain = false;
            if (until()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return until();
    }

    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    std::mutex slowMutex;
    std::condition_variable slowCv;
    // Guarded by slowMutex, unlike the two atomics below, which the test thread polls without the
    // lock.
    bool slowReleased = false;
    std::atomic<bool> slowEntered{false};
    std::atomic<bool> slowFinished{false};

    HttpClient* client = nullptr;
    std::thread::id mainThread;
    bool insideDrain = false;
    std::vector<Got> got;
};

struct ReplyCase {
    const char* name;
    const char* path;
    bool post;
    Kind kind;
    long code;
    const char* body;
};

class HttpReplies : public HttpTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(HttpReplies, ArriveOnceOnTheMainThreadDuringADrain) {
    const ReplyCase& c = GetParam();
    HttpRequest* r = request(url(c.path), c.name);
    if (c.post) {
        r->setRequestType(HttpRequest::Type::POST);
        r->setHeaders({"Content-Type: application/json; charset=utf-8", "X-Game: plombaro"});
        std::string body = "{\"usr_data\":\"x\"}";
        // body ends with this block, before send(), so the test relies on the request keeping its
        // own copy of the bytes.
        r->setRequestData(body.data(), body.size());
    }
    client->send(r);
    ASSERT_TRUE(frames([&] { return !got.empty(); }));
    // Without these extra frames a duplicate callback could arrive after the size check and go
    // unnoticed.
    frames([] { return false; }, 50);  // nothing more comes
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, c.kind);
    EXPECT_EQ(got[0].code, c.code);
    EXPECT_EQ(got[0].body, c.body);
    EXPECT_EQ(got[0].tag, c.name);
    EXPECT_TRUE(got[0].onMainThread);
    EXPECT_TRUE(got[0].insideDrain);
    EXPECT_EQ(client->pendingCount(), 0u);
}

// A 404 or 500 is still a reply: the kind is STATUS, the code is kept, and so is the body if there
// is one. The echo case returns header values and body joined by '|', which shows that all of them
// reached the server.
INSTANTIATE_TEST_SUITE_P(
    Http, HttpReplies,
    ::testing::Values(ReplyCase{"Get", "/hello", false, Kind::NONE, 200, "hello"},
                      ReplyCase{"PostWithHeaders", "/echo", true, Kind::NONE, 200,
                                "plombaro|application/json; charset=utf-8|{\"usr_data\":\"x\"}"},
                      ReplyCase{"NotFoundKeepsItsBody", "/missing", false, Kind::STATUS, 404,
                                "no such player"},
                      ReplyCase{"ServerError", "/fail", false, Kind::STATUS, 500, ""}),
    [](const auto& c) { return std::string(c.param.name); });

// A cap of 0 means no limit.
struct CapCase {
    const char* name;
    const char* path;
    size_t cap;
    Kind kind;
    size_t bodySize;
};
class HttpReplyCap : public HttpTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(HttpReplyCap, AReplyLongerThanTheCapIsDroppedUnread) {
    const CapCase& c = GetParam();
    HttpRequest* r = request(url(c.path), c.name);
    r->setMaxResponseSize(c.cap);
    client->send(r);
    ASSERT_TRUE(frames([&] { return !got.empty(); }));
    EXPECT_EQ(got[0].kind, c.kind);
    EXPECT_EQ(got[0].body.size(), c.bodySize);
}

// The limit is inclusive: 3000 bytes pass a cap of 3000 and fail one of 2999. The chunked reply
// announces no length, so its excess shows only while reading: at cap 1000, the third 500-byte
// piece makes 1500. Over the cap, the part already received is not delivered either.
INSTANTIATE_TEST_SUITE_P(
    Http, HttpReplyCap,
    ::testing::Values(CapCase{"AnnouncedOverTheCap", "/long", 2999, Kind::NO_RESPONSE, 0},
                      CapCase{"ChunkedOverTheCap", "/long-chunked", 1000, Kind::NO_RESPONSE, 0},
                      CapCase{"AnnouncedAtTheCap", "/long", 3000, Kind::NONE, 3000},
                      CapCase{"ChunkedAtTheCap", "/long-chunked", 3000, Kind::NONE, 3000},
                      CapCase{"NoCap", "/long-chunked", 0, Kind::NONE, 3000}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(HttpTest, ARefusedConnectionIsNoResponse) {
    // A port that is bound but not listening refuses at once.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is 0, so the system picks a free one, and getsockname reads it back in
    // network byte order.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    client->send(request("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", "refused"));
    ASSERT_TRUE(frames([&] { return !got.empty(); }));
    // Kept open until the outcome is known, so no other process can take the port and answer.
    close(fd);
    EXPECT_EQ(got[0].kind, Kind::NO_RESPONSE);
    EXPECT_EQ(got[0].code, 0);
}

// The file scheme must be turned down, but still through the normal callback, so the caller is not
// left waiting. The empty body shows that no contents came along.
TEST_F(HttpTest, OnlyWebAddressesAreFetched) {
    client->send(request("file:///etc/hostname", "file"));
    ASSERT_TRUE(frames([&] { return !got.empty(); }));
    EXPECT_EQ(got[0].kind, Kind::NO_RESPONSE);
    EXPECT_EQ(got[0].body, "");
}

TEST_F(HttpTest, ASlowServerEndsInATimeout) {
    HttpRequest* r = request(url("/slow"), "slow");
    // Far below the 10 seconds the route may be held, so the client's limit is reached first.
    r->setTimeout(0.3f);
    client->send(r);
    ASSERT_TRUE(frames([&] { return !got.empty(); }));
    EXPECT_EQ(got[0].kind, Kind::TIMEOUT);
    EXPECT_TRUE(got[0].onMainThread);
}

TEST_F(HttpTest, ACancelledTransferGetsOneCancelledResponseAndNeverItsReply) {
    HttpRequest* r = request(url("/slow"), "slow");
    client->send(r);
    // Waits until the handler is running, so the cancel hits a transfer in progress and not one
    // still waiting to start.
    ASSERT_TRUE(frames([&] { return slowEntered.load(); }));
    client->cancel(r);
    EXPECT_TRUE(got.empty()) << "delivered during a frame, not inside cancel()";
    ASSERT_TRUE(frames([&] { return !got.empty(); }));
    // Lets the server send its reply after the cancel, then runs 200 ms more of frames to give a
    // late delivery every chance to show up.
    releaseSlow();
    ASSERT_TRUE(frames([&] { return slowFinished.load(); }));
    frames([] { return false; }, 200);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, Kind::CANCELLED);
    EXPECT_TRUE(got[0].insideDrain);
}

TEST_F(HttpTest, AReplyAlreadyQueuedIsReplacedByTheCancel) {
    HttpRequest* r = request(url("/hello"), "hello");
    client->send(r);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls the queue without draining it, because frames() would deliver the reply before it
    // could be cancelled.
    while (eng::MainThreadQueue::instance().pending() == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(eng::MainThreadQueue::instance().pending(), 1u) << "the reply waits for the next frame";
    client->cancel(r);
    frames([] { return false; }, 50);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, Kind::CANCELLED);
}

// No drain happens between the sends and the clear, so even if the quick request "b" has finished,
// its reply is still undelivered and must turn into a cancellation.
TEST_F(HttpTest, CancelAllEndsEveryPendingRequestInSendingOrderAndLeavesDeliveredOnesAlone) {
    HttpRequest* done = request(url("/hello"), "done");
    client->send(done);
    ASSERT_TRUE(frames([&] { return got.size() == 1; }));
    client->send(request(url("/slow"), "a"));
    client->send(request(url("/hello"), "b"));
    client->send(request(url("/slow"), "c"));
    client->clearResponseAndRequestQueue();
    client->cancel(done);  // already delivered: nothing more
    frames([] { return false; }, 300);
    ASSERT_EQ(got.size(), 4u);
    // Starts at 1 because entry 0 is the request that was delivered before the clear.
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(got[i].kind, Kind::CANCELLED) << got[i].tag;
    EXPECT_EQ(got[1].tag + got[2].tag + got[3].tag, "abc");
    EXPECT_EQ(client->pendingCount(), 0u);
}

// The first request has its own throwing callback and records nothing, so the single entry in got
// belongs to the second one. The exception must stay within the delivery and not escape drain().
TEST_F(HttpTest, ACallbackThatThrowsDoesNotStopTheFrame) {
    HttpRequest* r = HttpRequest::create();
    r->setUrl(url("/hello"));
    r->setResponseCallback([](HttpClient*, HttpResponse*) { throw std::runtime_error("game bug"); });
    client->send(r);
    client->send(request(url("/hello"), "after"));
    // Swallows log lines while the deliberate exception is handled.
    eng::setLogSink([](const std::string&) {});
    EXPECT_NO_THROW(frames([&] { return !got.empty(); }));
    eng::setLogSink(nullptr);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, Kind::NONE);
}

TEST_F(HttpTest, ShuttingDownMidTransferDropsItWithoutACallback) {
    client->send(request(url("/slow"), "slow"));
    ASSERT_TRUE(frames([&] { return slowEntered.load(); }));
    // The handler is still held at this point, so the client must drop a live transfer without
    // waiting for its reply.
    HttpClient::destroyInstance();
    frames([] { return false; }, 50);
    EXPECT_TRUE(got.empty());
    // The member has to be renewed, because the recording callback compares the sender with it.
    client = HttpClient::getInstance();  // a new client works at once
    client->send(request(url("/hello"), "again"));
    ASSERT_TRUE(frames([&] { return !got.empty(); }));
    EXPECT_EQ(got[0].kind, Kind::NONE);
}

// A server whose certificate nobody vouches for is refused: HTTPS is verified.
TEST(HttpsTest, AnUnverifiedCertificateIsRefused) {
    // Builds a self-signed certificate in memory. It is valid from an hour ago to an hour ahead,
    // so its dates give no reason to refuse it.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    // X.509 versions count from zero here, so 2 means version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Naming the subject as its own issuer makes it self-signed. Signing comes last because the
    // signature covers all the fields set above.
    X509_set_issuer_name(cert, name);
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);

    httplib::SSLServer server(cert, key);
    // The server's TLS context holds its own references, so the local ones can be released once it
    // is built.
    X509_free(cert);
    EVP_PKEY_free(key);
    ASSERT_TRUE(server.is_valid());
    // Written on a server thread but read only after the join below, so a plain bool is enough.
    bool served = false;
    server.Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("hello", "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serverThread([&] { server.listen_after_bind(); });
    ASSERT_TRUE(waitUntilListening(server));

    // There is no fixture here, so the test clears the queue, drains it in its own loop and shuts
    // down the client itself.
    eng::MainThreadQueue::instance().clear();
    std::vector<Kind> kinds;
    auto* r = HttpRequest::create();
    r->setUrl("https://127.0.0.1:" + std::to_string(port) + "/hello");
    r->setResponseCallback(
        [&](HttpClient*, HttpResponse* response) { kinds.push_back(response->getErrorKind()); });
    HttpClient::getInstance()->send(r);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (kinds.empty() && std::chrono::steady_clock::now() < end) {
        eng::MainThreadQueue::instance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    HttpClient::destroyInstance();
    server.stop();
    serverThread.join();
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0], Kind::NO_RESPONSE);
    // The handler never ran, so the client gave up before the request was served, not after
    // reading a reply.
    EXPECT_FALSE(served);
}

// Letters, digits and "-._~" pass through, and everything else is encoded byte by byte. The two
// UTF-8 bytes C3 A9 become %C3%A9, and a space becomes %20 rather than '+', while a real '+'
// becomes %2B.
TEST(HttpEscape, QueryValuesArePercentEncoded) {
    EXPECT_EQ(HttpClient::escapeQueryComponent("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(HttpClient::escapeQueryComponent("a b&c=d/\xC3\xA9+?#%"), "a%20b%26c%3Dd%2F%C3%A9%2B%3F%23%25");
    EXPECT_EQ(HttpClient::escapeQueryComponent(""), "");
}

}  // namespace
