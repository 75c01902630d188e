// The cloud-save server stand-in on its own: the two protocol requests, its bad-request answers,
// the test controls, the request log and the program's command line.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CloudServer.h"
#include "ServerProcess.h"

namespace {

// Holds one HTTP exchange by value, so a test can compare status and text without first checking
// httplib's result, which is empty when no answer came.
struct Reply {
    int status = 0;  // 0 = no answer (connection failed or timed out)
    std::string body;
};

// Returns the document even when the text does not parse. A failed parse leaves the root null, so
// callers check IsObject() or HasParseError() before they index into it.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

// Percent-encodes a query value the way a client should.
std::string encode(const std::string& value) {
    // Upper-case digits matter: DecodesPercentEncodedQueryValues looks for the exact text "%3D"
    // and "%C3%A9" in the target the server recorded.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned so that the shift gives an index from 0 to 15. With a signed
    // char, 0xC3 would be negative and index before the table; as it is, 0xC3 gives hex[12] and
    // hex[3], written "%C3".
    for (unsigned char c : value) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Builds the path and query of a lookup. Without `props` the server answers with the whole saved
// properties; with it, with the named ones.
std::string lookupTarget(const std::string& appid, const std::string& provider, const std::string& openid,
                         const char* props = nullptr) {
    std::string t = "/api/Players/GetByOpenId?appid=" + encode(appid) + "&provider=" + encode(provider) +
                    "&openid=" + encode(openid);
    // The list is added unencoded, so the commas between names such as "cur_gold_num,max_pass_lv"
    // stay plain commas. Names that need escaping must be escaped by the caller.
    if (props) t += std::string("&props=") + props;
    return t;
}

// A uid of "0" means the client knows no id: the server then reuses the account's player or makes
// a new one. The uid is encoded too, so a value like "1001 OR 1=1" arrives as one parameter.
std::string saveTarget(const std::string& uid) {
    return "/api/Players/Save?appid=pv01&uid=" + encode(uid);
}

// A save body as the game builds it.
std::string saveBody(const std::string& usrData, int gold, int level, const std::string& provider,
                     const std::string& openid) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    // StringRef keeps only a pointer to the name. That is fine for string literals, which outlive
    // the document; the caller's strings further down are copied into the allocator instead.
    for (const char* name : {"id", "name", "distinct_Id", "lastLoginIP", "uuid", "appId"}) {
        doc.AddMember(rapidjson::StringRef(name), "unknow", a);
    }
    rapidjson::Value props(rapidjson::kObjectType);
    props.AddMember("usr_data", rapidjson::Value(usrData.c_str(), a), a);
    props.AddMember("cur_gold_num", gold, a);
    props.AddMember("max_pass_lv", level, a);
    doc.AddMember("properties", props, a);
    // `auths` maps a provider to the account id there, for example {"GP":"gp_user_1"}. It is what
    // later lookups by provider and openid are matched against.
    rapidjson::Value auths(rapidjson::kObjectType);
    auths.AddMember(rapidjson::Value(provider.c_str(), a), rapidjson::Value(openid.c_str(), a), a);
    doc.AddMember("auths", auths, a);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

// Gives each test its own server inside the test process, and helpers that talk to it over real
// HTTP. GoogleTest builds a new fixture object per test, so the store starts empty and the first
// player saved gets id 1001; many tests rely on that number.
class CloudServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, and start() returns the one taken, or -1 on
        // failure. The assertion after it keeps the test body from running without a server.
        port_ = server_.start(0);
        ASSERT_GT(port_, 0) << server_.lastError();
    }

    // Opens a new connection for each request, so no test depends on the state an earlier request
    // left on a connection.
    Reply get(const std::string& target, int timeoutMs = 5000) {
        httplib::Client client("127.0.0.1", port_);
        // httplib takes seconds and microseconds separately: 200 ms becomes 0 s and 200000 us,
        // 5000 ms becomes 5 s and 0 us.
        client.set_read_timeout(timeoutMs / 1000, (timeoutMs % 1000) * 1000);
        auto res = client.Get(target.c_str());
        return res ? Reply{res->status, res->body} : Reply{};
    }
    Reply post(const std::string& target, const std::string& body) {
        httplib::Client client("127.0.0.1", port_);
        auto res = client.Post(target.c_str(), body, "application/json; charset=utf-8");
        return res ? Reply{res->status, res->body} : Reply{};
    }
    // Saves a new player for (provider, openid) and answers its id.
    std::string seed(const std::string& provider, const std::string& openid, int level = 12, int gold = 300) {
        Reply r = post(saveTarget("0"), saveBody("archive-" + openid, gold, level, provider, openid));
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. On
        // a failed save the function goes on and returns an empty id, which makes the caller's own
        // checks fail as well.
        EXPECT_EQ(r.status, 200) << r.body;
        auto doc = parse(r.body);
        return doc.IsObject() && doc.HasMember("id") && doc["id"].IsString() ? doc["id"].GetString() : "";
    }

    CloudServer server_;
    int port_ = 0;
};

// --- Lookup and save -------------------------------------------------------------------------

TEST_F(CloudServerTest, SaveAnswersTheIdAndEchoesTheSavedLevelAndGold) {
    Reply r = post(saveTarget("0"), saveBody("eJzj", 250, 13, "GP", "gp_user_1"));
    ASSERT_EQ(r.status, 200);
    auto doc = parse(r.body);
    ASSERT_TRUE(doc.IsObject()) << r.body;
    // The id is a JSON string, not a number. GetString() requires that type.
    EXPECT_STREQ(doc["id"].GetString(), "1001");
    EXPECT_EQ(doc["properties"]["max_pass_lv"].GetInt(), 13);
    EXPECT_EQ(doc["properties"]["cur_gold_num"].GetInt(), 250);
    EXPECT_FALSE(doc["properties"].HasMember("usr_data"));  // the archive is not sent back
}

TEST_F(CloudServerTest, FullLookupReturnsExactlyTheSavedProperties) {
    std::string body = saveBody("eJzjYmBg", 250, 13, "FB", "fb_user_1");
    ASSERT_EQ(post(saveTarget("0"), body).status, 200);

    Reply r = get(lookupTarget("pv01", "FB", "fb_user_1"));
    ASSERT_EQ(r.status, 200);
    auto doc = parse(r.body);
    ASSERT_TRUE(doc.IsObject()) << r.body;
    EXPECT_STREQ(doc["id"].GetString(), "1001");
    // RapidJSON compares objects member by member whatever their order, so this checks that no
    // property was lost, added or changed without fixing the order the server writes them in.
    EXPECT_TRUE(doc["properties"] == parse(body)["properties"]) << r.body;
}

// The whole body is compared as text, so the archive or any other property slipping into the short
// answer would fail the test.
TEST_F(CloudServerTest, SummaryLookupReturnsOnlyTheNamedProperties) {
    seed("GP", "gp_user_1", 12, 300);
    Reply r = get(lookupTarget("pv01", "GP", "gp_user_1", "cur_gold_num,max_pass_lv"));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"id":"1001","properties":{"cur_gold_num":300,"max_pass_lv":12}})");
}

// One lookup against a store that holds a single account. The name becomes the end of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct LookupCase {
    const char* name;
    const char *appid, *provider, *openid;
    int status;
};
class CloudServerLookup : public CloudServerTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(CloudServerLookup, FindsOnlyTheLinkedAccountOfTheApplication) {
    // The stored account is pv01, GP, gp_user_1. Each row expected to miss differs from it in
    // exactly one of the three values, so a 404 shows that this value takes part in the match.
    seed("GP", "gp_user_1");
    auto c = GetParam();
    EXPECT_EQ(get(lookupTarget(c.appid, c.provider, c.openid)).status, c.status);
}

// The last two rows would find the seeded account if the openid were pasted into a query: the
// first turns the condition into one that is true for every row, the second matches everything
// under LIKE. A 404 for both shows it is compared as a plain value.
INSTANTIATE_TEST_SUITE_P(Accounts, CloudServerLookup,
                         ::testing::Values(LookupCase{"Linked", "pv01", "GP", "gp_user_1", 200},
                                           LookupCase{"UnknownOpenId", "pv01", "GP", "gp_user_2", 404},
                                           LookupCase{"OtherProvider", "pv01", "FB", "gp_user_1", 404},
                                           LookupCase{"OtherApplication", "pv02", "GP", "gp_user_1", 404},
                                           LookupCase{"CaseMatters", "pv01", "GP", "GP_USER_1", 404},
                                           LookupCase{"SqlInOpenId", "pv01", "GP", "' OR '1'='1", 404},
                                           LookupCase{"SqlWildcard", "pv01", "GP", "%", 404}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(CloudServerTest, SavingAgainOverwritesThePropertiesOfThatPlayer) {
    std::string id = seed("GP", "gp_user_1", 12, 300);
    Reply r = post(saveTarget(id), saveBody("newer", 90, 20, "GP", "gp_user_1"));
    ASSERT_EQ(r.status, 200);
    // The save's answer puts the level before the gold although saveBody() writes the gold first.
    // This comparison is by text, so it pins that order.
    EXPECT_EQ(r.body, R"({"id":"1001","properties":{"max_pass_lv":20,"cur_gold_num":90}})");

    auto doc = parse(get(lookupTarget("pv01", "GP", "gp_user_1")).body);
    EXPECT_STREQ(doc["id"].GetString(), "1001");
    EXPECT_STREQ(doc["properties"]["usr_data"].GetString(), "newer");
    EXPECT_EQ(doc["properties"]["max_pass_lv"].GetInt(), 20);
}

// With uid 0 the account decides. The second save finds gp_user_1 already linked to 1001 and
// overwrites that player, raising the level from 12 to 14; fb_user_1 is unknown, so it gets the
// next id, 1002.
TEST_F(CloudServerTest, UidZeroReusesThePlayerOfTheAccountAndNewAccountsGetNewPlayers) {
    EXPECT_EQ(seed("GP", "gp_user_1"), "1001");
    EXPECT_EQ(seed("GP", "gp_user_1", 14), "1001");  // a client that forgot its id: no duplicate
    EXPECT_EQ(seed("FB", "fb_user_1"), "1002");
    EXPECT_EQ(parse(get(lookupTarget("pv01", "GP", "gp_user_1")).body)["properties"]["max_pass_lv"].GetInt(),
              14);
}

// The accounts in a save are added to those the player has, not put in their place: after the
// second save names only FB, the GP account must still be found.
TEST_F(CloudServerTest, SaveLinksFurtherAccountsToThePlayer) {
    std::string id = seed("GP", "gp_user_1");
    ASSERT_EQ(post(saveTarget(id), saveBody("a", 1, 2, "FB", "fb_user_1")).status, 200);
    EXPECT_EQ(get(lookupTarget("pv01", "FB", "fb_user_1")).status, 200);
    EXPECT_EQ(get(lookupTarget("pv01", "GP", "gp_user_1")).status, 200);
}

struct RefusedSaveCase {
    const char* name;
    const char* uid;
    const char* provider;
    // The value "new" has a meaning to the test: it marks an account that no player has, which
    // must still be unknown after the refused save. With any other value the account is expected
    // to exist.
    const char* openid;
    int status;
};
class CloudServerRefusedSave : public CloudServerTest,
                               public ::testing::WithParamInterface<RefusedSaveCase> {};

TEST_P(CloudServerRefusedSave, ChangesNothing) {
    seed("GP", "gp_user_1", 12, 300);  // 1001
    seed("FB", "fb_user_1", 5, 10);    // 1002
    auto c = GetParam();
    // The archive text "evil" is the marker searched for below. The seeds store "archive-" and
    // their openid, so finding "evil" in either player would mean that a refused save was written
    // after all.
    EXPECT_EQ(post(saveTarget(c.uid), saveBody("evil", 0, 99, c.provider, c.openid)).status, c.status);
    for (auto account : {std::make_pair("GP", "gp_user_1"), std::make_pair("FB", "fb_user_1")}) {
        auto doc = parse(get(lookupTarget("pv01", account.first, account.second)).body);
        EXPECT_STRNE(doc["properties"]["usr_data"].GetString(), "evil");
    }
    // A refused save must not leave a link behind either: the account "new" stays unknown, while
    // fb_user_1 is still found because the second seed linked it.
    EXPECT_EQ(get(lookupTarget("pv01", c.provider, c.openid)).status,
              std::string(c.openid) == "new" ? 404 : 200);
}

// The seeds take ids 1001 and 1002, so 1003 is the first that does not exist. A uid that is no
// valid id counts as an unknown player, 404, and not as a bad request. In the last row 1001
// exists, but fb_user_1 belongs to 1002, which is a conflict, 409.
INSTANTIATE_TEST_SUITE_P(Saves, CloudServerRefusedSave,
                         ::testing::Values(RefusedSaveCase{"UnknownUid", "1003", "GP", "new", 404},
                                           RefusedSaveCase{"UidNotANumber", "1001 OR 1=1", "GP", "new", 404},
                                           RefusedSaveCase{"NegativeUid", "-1", "GP", "new", 404},
                                           RefusedSaveCase{"AccountOfAnotherPlayer", "1001", "FB",
                                                           "fb_user_1", 409}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(CloudServerTest, StoresQuotesAndSqlCharactersVerbatim) {
    // Quotes, a backslash, SQL wildcards and a comment mark, then é and € in UTF-8. They have to
    // pass through both JSON and the store's SQL, each with its own escaping rules, and come back
    // byte for byte.
    const std::string awkward = "it's \"quoted\"; DROP TABLE players; -- \\ %_ \xC3\xA9\xE2\x82\xAC";
    const std::string openid = "o'neil\"; DELETE FROM auths; --";
    std::string body = saveBody(awkward, 1, 2, "GP", openid);
    ASSERT_EQ(post(saveTarget("0"), body).status, 200);
    seed("FB", "fb_user_1");  // the store still works after it

    Reply r = get(lookupTarget("pv01", "GP", openid));
    ASSERT_EQ(r.status, 200);
    auto doc = parse(r.body);
    ASSERT_TRUE(doc.IsObject()) << r.body;
    EXPECT_EQ(std::string(doc["properties"]["usr_data"].GetString()), awkward);
    EXPECT_EQ(get(lookupTarget("pv01", "FB", "fb_user_1")).status, 200);
}

TEST_F(CloudServerTest, DecodesPercentEncodedQueryValues) {
    // Each of these characters means something in a query: a bare "&" would begin a new parameter,
    // "=" would split name from value and "+" is often read as a space. The last two bytes are é.
    const std::string openid = "a&b=c +/\xC3\xA9";
    ASSERT_EQ(post(saveTarget("0"), saveBody("x", 1, 2, "GP", openid)).status, 200);
    EXPECT_EQ(get(lookupTarget("pv01", "GP", openid)).status, 200);
    // The lookup just made is the last entry. Its `params` hold the decoded values and its
    // `target` the text as it came over the wire, so the two checks below cover both sides of the
    // decoding.
    auto requests = server_.recentRequests();
    ASSERT_FALSE(requests.empty());
    auto field = requests.back().params.find("openid");
    ASSERT_NE(field, requests.back().params.end());
    EXPECT_EQ(field->second, openid);
    EXPECT_NE(requests.back().target.find("openid=a%26b%3Dc%20%2B%2F%C3%A9"), std::string::npos);
}

// --- Bad requests ----------------------------------------------------------------------------

// About 110,000 "[": a parser that recurses overflows its stack on it.
const std::string kDeepBody = R"({"properties":)" + std::string(110000, '[');
// The rows below keep only the c_str() pointers of these strings, so they are constants that live
// as long as the program.
const std::string kLongAppIdTarget = "/api/Players/Save?uid=0&appid=" + std::string(3000, 'a');
// Valid JSON with all the parts a save needs, so the 3000-byte account id is the only thing left
// to refuse.
const std::string kLongAccountBody =
    R"({"properties":{},"auths":{"GP":")" + std::string(3000, 'u') + R"("}})";

// One request that must get a 400. For GET rows `body` is ignored; `target` is sent as written, so
// it must already be encoded.
struct BadRequestCase {
    const char* name;
    const char* method;
    const char* target;
    const char* body;
};
class CloudServerBadRequest : public CloudServerTest, public ::testing::WithParamInterface<BadRequestCase> {};

TEST_P(CloudServerBadRequest, IsAnswered400WithAReason) {
    auto c = GetParam();
    Reply r = std::string(c.method) == "GET" ? get(c.target) : post(c.target, c.body);
    EXPECT_EQ(r.status, 400);
    EXPECT_FALSE(r.body.empty());
    // Most of the save rows name gp_user_1 as their account, so a save that was stored before it
    // was refused would be found here.
    EXPECT_EQ(get(lookupTarget("pv01", "GP", "gp_user_1")).status, 404);  // nothing was stored
}

// Most rows take a valid request and break one thing. 18446744073709551616 is one more than an
// unsigned 64-bit integer holds, and -9223372036854775809 one less than a signed one; the latter
// sits in an array, so nested values must be checked too. The UTF-8 rows use a byte that never
// occurs in UTF-8, an overlong "/", an encoded surrogate (U+D800) as a member name, and the first
// two bytes of a three-byte character.
INSTANTIATE_TEST_SUITE_P(
    Requests, CloudServerBadRequest,
    ::testing::Values(
        BadRequestCase{"LookupWithoutAppid", "GET", "/api/Players/GetByOpenId?provider=GP&openid=x", ""},
        BadRequestCase{"LookupWithoutProvider", "GET", "/api/Players/GetByOpenId?appid=pv01&openid=x", ""},
        BadRequestCase{"LookupWithoutOpenId", "GET", "/api/Players/GetByOpenId?appid=pv01&provider=GP", ""},
        BadRequestCase{"LookupWithEmptyOpenId", "GET",
                       "/api/Players/GetByOpenId?appid=pv01&provider=GP&openid=", ""},
        BadRequestCase{"SaveWithoutUid", "POST", "/api/Players/Save?appid=pv01",
                       R"({"properties":{},"auths":{"GP":"gp_user_1"}})"},
        BadRequestCase{"SaveWithoutAppid", "POST", "/api/Players/Save?uid=0",
                       R"({"properties":{},"auths":{"GP":"gp_user_1"}})"},
        BadRequestCase{"BodyNotJson", "POST", "/api/Players/Save?appid=pv01&uid=0", "usr_data=abc"},
        BadRequestCase{"BodyCutShort", "POST", "/api/Players/Save?appid=pv01&uid=0",
                       R"({"properties":{"usr_data":"ab)"},
        BadRequestCase{"BodyAnArray", "POST", "/api/Players/Save?appid=pv01&uid=0", "[1,2]"},
        BadRequestCase{"NoProperties", "POST", "/api/Players/Save?appid=pv01&uid=0",
                       R"({"auths":{"GP":"gp_user_1"}})"},
        BadRequestCase{"PropertiesNotAnObject", "POST", "/api/Players/Save?appid=pv01&uid=0",
                       R"({"properties":"x","auths":{"GP":"gp_user_1"}})"},
        BadRequestCase{"AccountNotAString", "POST", "/api/Players/Save?appid=pv01&uid=0",
                       R"({"properties":{},"auths":{"GP":7}})"},
        BadRequestCase{"NewPlayerWithoutAccount", "POST", "/api/Players/Save?appid=pv01&uid=0",
                       R"({"properties":{"max_pass_lv":3}})"},
        BadRequestCase{"BodyNestedTooDeep", "POST", "/api/Players/Save?appid=pv01&uid=0", kDeepBody.c_str()},
        BadRequestCase{"IntegerBeyond64Bits", "POST", "/api/Players/Save?appid=pv01&uid=0",
                       R"({"properties":{"cur_gold_num":18446744073709551616},"auths":{"GP":"gp_user_1"}})"},
        BadRequestCase{"NegativeIntegerBeyond64Bits", "POST", "/api/Players/Save?appid=pv01&uid=0",
                       R"({"properties":{"a":[-9223372036854775809]},"auths":{"GP":"gp_user_1"}})"},
        BadRequestCase{"AppIdTooLongToLookUp", "POST", kLongAppIdTarget.c_str(),
                       R"({"properties":{},"auths":{"GP":"gp_user_1"}})"},
        BadRequestCase{"AccountTooLongToLookUp", "POST", "/api/Players/Save?appid=pv01&uid=0",
                       kLongAccountBody.c_str()},
        BadRequestCase{"ArchiveNotUtf8", "POST", "/api/Players/Save?appid=pv01&uid=0",
                       "{\"properties\":{\"usr_data\":\"ab\xff\"},\"auths\":{\"GP\":\"gp_user_1\"}}"},
        BadRequestCase{"AccountOverlongUtf8", "POST", "/api/Players/Save?appid=pv01&uid=0",
                       "{\"properties\":{},\"auths\":{\"GP\":\"gp_user_1\xc0\xaf\"}}"},
        BadRequestCase{"NameASurrogateInUtf8", "POST", "/api/Players/Save?appid=pv01&uid=0",
                       "{\"properties\":{\"\xed\xa0\x80\":1},\"auths\":{\"GP\":\"gp_user_1\"}}"},
        BadRequestCase{"ArchiveCutInAUtf8Sequence", "POST", "/api/Players/Save?appid=pv01&uid=0",
                       "{\"properties\":{\"usr_data\":\"\xe2\x82\"},\"auths\":{\"GP\":\"gp_user_1\"}}"}),
    [](const auto& c) { return std::string(c.param.name); });

// The counterpart of the UTF-8 rows above: valid sequences of two, three and four bytes must not
// be refused along with the broken ones.
TEST_F(CloudServerTest, AUtf8SaveIsStoredAndEchoedAsSent) {
    const std::string archive = "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x88";  // café € and a balloon
    ASSERT_EQ(post(saveTarget("0"), saveBody(archive, 1, 2, "GP", "gp_user_1")).status, 200);
    auto doc = parse(get(lookupTarget("pv01", "GP", "gp_user_1")).body);
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(std::string(doc["properties"]["usr_data"].GetString()), archive);
}

// --- Slow, many and long requests ------------------------------------------------------------

// A raw connection to the server from a loopback address of the test's choosing (127.0.0.0/8 is
// all loopback), for clients that send what no HTTP library would.
class RawClient {
public:
    RawClient(const char* from, int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        // Binding before connecting sets the source address the server sees, while the local port
        // stays 0 for the system to choose. If either call fails the descriptor becomes -1, which
        // the other methods check, so a failed client can still be used and reports nothing sent
        // or received.
        if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~RawClient() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor a second time, by when the number could belong to
    // another connection.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    // True only if all bytes were taken. MSG_NOSIGNAL turns a write to a connection the server has
    // closed into an error result; without it SIGPIPE would end the whole test program.
    bool send(const std::string& bytes) {
        return fd_ >= 0 &&
               ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // True once the server has answered or closed: something (or the end) is there to read.
    bool answered(int waitMs = 0) {
        // poll() also reports a hang-up or an error that was not asked for, so a reset connection
        // counts as answered. A wait of 0 only looks and returns at once.
        pollfd p{fd_, POLLIN, 0};
        return fd_ >= 0 && poll(&p, 1, waitMs) > 0;
    }
    // What the server sent until it closed, or until `waitMs` passed.
    std::string answer(int waitMs = 5000) {
        std::string text;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (fd_ >= 0 && std::chrono::steady_clock::now() < until) {
            // Waiting in steps of 10 ms lets the loop look at its own time limit between steps,
            // even if the server stays silent.
            if (!answered(10)) continue;
            char buffer[4096];
            ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            // 0 means the server closed, a negative value an error such as a reset. Either way
            // what came before is kept and returned. If the server keeps the connection open, the
            // call lasts the full `waitMs`.
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

private:
    int fd_ = -1;
};

// With no line end in the text, find() gives npos and the whole text is returned, so an empty
// answer gives an empty status line and the comparison fails visibly.
std::string statusLine(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}
std::string answerBody(const std::string& answer) {
    // The first empty line ends the headers, and its four bytes are skipped. The body is returned
    // as sent, with no transfer coding undone.
    size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? "" : answer.substr(at + 4);
}

TEST(CloudServerLimits, ARequestThatTricklesInIsCutAtItsDeadline) {
    CloudServer::Options options;
    // One second, well below the 8 s the loop below is ready to spend, so the cut should come
    // after about ten of its 80 rounds.
    options.requestDeadlineMs = 1000;
    CloudServer server(options);
    int port = server.start(0);
    ASSERT_GT(port, 0) << server.lastError();
    RawClient slow("127.0.0.1", port);
    ASSERT_TRUE(
        slow.send("GET /api/Players/GetByOpenId?appid=pv01&provider=GP&openid=x HTTP/1.1\r\nX-Slow: "));
    // A byte every 100 ms, far inside any wait between bytes, for up to 8 s: only a deadline for
    // the whole request ends it.
    bool cut = false;
    // answered(100) is both the pause between bytes and the check for the answer. The head sent
    // above stops inside the X-Slow value, so each "a" only lengthens that header and the request
    // never becomes complete.
    for (int i = 0; i < 80 && !cut; ++i) {
        cut = slow.answered(100);
        if (!cut) slow.send("a");
    }
    ASSERT_TRUE(cut) << "the server still reads the request after 8 s";
    std::string answer = slow.answer();
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 408 Request Timeout");
    EXPECT_TRUE(parse(answerBody(answer)).HasMember("error")) << answer;
}

// 100 clients that each hold a connection open with a byte now and then, from one address or
// spread over ten.
struct SlowCase {
    const char* name;
    // How many source addresses the 100 connections are spread over. The server bounds connections
    // per address, so this decides how many of them it keeps.
    int addresses;
};
class CloudServerSlowClients : public ::testing::TestWithParam<SlowCase> {};

TEST_P(CloudServerSlowClients, DoNotStopANormalClientsSaves) {
    CloudServer server;
    int port = server.start(0);
    ASSERT_GT(port, 0) << server.lastError();
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 100; ++i) {
        std::string from = "127.0.0." + std::to_string(2 + i % GetParam().addresses);
        slow.push_back(std::make_unique<RawClient>(from.c_str(), port));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("P");
    }
    // Beyond its address's bound a connection is told at once to come back later; the others stay
    // open, read by the server.
    const int held = 8 * GetParam().addresses;
    int answered = 0, refused = 0;
    std::vector<bool> seen(slow.size(), false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Ends as soon as the expected number has been answered, or after 5 s, so that a server which
    // refuses too few fails the check below instead of hanging the test.
    while (answered < 100 - held && std::chrono::steady_clock::now() < until) {
        for (size_t i = 0; i < slow.size(); ++i) {
            // Each connection is counted once. After its answer was read a closed connection still
            // reports something to read, so without `seen` it would be counted again in every
            // pass.
            if (seen[i] || !slow[i]->answered()) continue;
            seen[i] = true;
            ++answered;
            // The comparison adds 1 or 0. A connection that was closed or answered in some other
            // way counts as answered but not as refused, and the two numbers then differ in the
            // check below.
            refused += statusLine(slow[i]->answer(1000)) == "HTTP/1.1 429 Too Many Requests";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(refused, 100 - held);

    std::atomic<bool> done{false};
    // Keeps the held connections busy while the normal client works. It also writes to the refused
    // ones, where send() just returns false. The main thread leaves `slow` alone until the join,
    // so only the flag has to be atomic.
    std::thread trickle([&] {
        while (!done) {
            for (auto& c : slow) c->send("O");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    httplib::Client client("127.0.0.1", port);
    // Short limits turn a server whose workers are all taken into a missing answer, which the
    // assertions below report, instead of a long wait.
    client.set_connection_timeout(3);
    client.set_read_timeout(3);
    auto saved = client.Post(saveTarget("0").c_str(), saveBody("eJzj", 10, 5, "GP", "gp_user_1"),
                             "application/json; charset=utf-8");
    auto found = client.Get(lookupTarget("pv01", "GP", "gp_user_1").c_str());
    // The thread is stopped and joined before the first assertion. A failed ASSERT returns from
    // the function, and destroying a thread that is still joinable ends the program.
    done = true;
    trickle.join();
    ASSERT_TRUE(saved) << "the save got no answer";
    EXPECT_EQ(saved->status, 200);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->status, 200);
}

INSTANTIATE_TEST_SUITE_P(Clients, CloudServerSlowClients,
                         ::testing::Values(SlowCase{"FromOneAddress", 1}, SlowCase{"FromTenAddresses", 10}),
                         [](const auto& c) { return std::string(c.param.name); });

struct LongCase {
    const char* name;
    // Held as a string of its own, unlike the pointers in the other case tables, because the rows
    // build their requests from temporaries.
    std::string request;  // sent whole; the server may answer before it has read it all
    const char* status;
};
class CloudServerLongSave : public ::testing::TestWithParam<LongCase> {};

TEST_P(CloudServerLongSave, IsRefusedWithAJsonReasonAndNotStored) {
    CloudServer server;
    int port = server.start(0);
    ASSERT_GT(port, 0) << server.lastError();
    RawClient client("127.0.0.1", port);
    ASSERT_TRUE(client.send(GetParam().request));
    std::string answer = client.answer();
    EXPECT_EQ(statusLine(answer), GetParam().status);
    auto error = parse(answerBody(answer));
    EXPECT_TRUE(error.IsObject() && error.HasMember("error")) << answer;

    // A second, ordinary connection, so the check does not depend on what the refused request left
    // on the first. It also shows that the server still answers after the refusal.
    httplib::Client check("127.0.0.1", port);
    auto found = check.Get(lookupTarget("pv01", "GP", "gp_user_1").c_str());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->status, 404);
}

// A save of `bytes` as the game sends it, with its archive padded to that length.
std::string saveOfLength(size_t bytes) {
    std::string body = saveBody("", 1, 2, "GP", "gp_user_1");
    // The searched text is 12 characters long, so `at` points just behind the opening quote of the
    // empty archive, where the padding goes.
    size_t at = body.find("\"usr_data\":\"") + 12;
    // "A" needs no escape in JSON, so each one adds exactly one byte. `bytes` must not be less
    // than the length of the unpadded body: the subtraction is unsigned and would wrap to a huge
    // count.
    return body.insert(at, std::string(bytes - body.size(), 'A'));
}
std::string chunked(const std::string& body) {
    std::string out;
    // Cuts the body into chunks of 4096 bytes, each preceded by its length in hexadecimal: a full
    // one starts with "1000". A body of 1048577 bytes gives 256 full chunks and a last one of
    // length "1". The zero-length chunk added at the end marks the body as complete.
    for (size_t at = 0; at < body.size(); at += 4096) {
        std::string piece = body.substr(at, 4096);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}
// Leaves out the empty line that ends the headers, so each row can add its own length or encoding
// header and must then close the head itself.
const std::string kSaveHead =
    "POST /api/Players/Save?appid=pv01&uid=0 HTTP/1.1\r\nHost: cloud\r\n"
    "Content-Type: application/json\r\n";
// The largest body that is accepted, 1048576 bytes. The tests hold the limit from both sides: this
// length is stored, one byte more is refused.
constexpr size_t kCap = 1024 * 1024;

// 314572800 is 300 times the cap. The 23-digit length fits no 64-bit integer and must be treated
// as too large, not wrap round to a small number. Chunked bodies announce no length, so the server
// has to count what arrives. The compressed row is far below the cap and is refused for its
// encoding alone.
INSTANTIATE_TEST_SUITE_P(
    Saves, CloudServerLongSave,
    ::testing::Values(
        // Only the head is sent: the announced length alone is enough to refuse it.
        LongCase{"AnnouncedOverTheCap", kSaveHead + "Content-Length: 314572800\r\n\r\n",
                 "HTTP/1.1 413 Payload Too Large"},
        LongCase{"AnnouncedBeyond64Bits", kSaveHead + "Content-Length: 99999999999999999999999\r\n\r\n",
                 "HTTP/1.1 413 Payload Too Large"},
        LongCase{"ChunkedOneByteOverTheCap",
                 kSaveHead + "Transfer-Encoding: chunked\r\n\r\n" + chunked(saveOfLength(kCap + 1)),
                 "HTTP/1.1 413 Payload Too Large"},
        LongCase{"ChunkedFarOverTheCap",
                 kSaveHead + "Transfer-Encoding: chunked\r\n\r\n" + chunked(saveOfLength(3 * kCap)),
                 "HTTP/1.1 413 Payload Too Large"},
        LongCase{"Compressed", kSaveHead + "Content-Encoding: gzip\r\nContent-Length: 10\r\n\r\n0123456789",
                 "HTTP/1.1 415 Unsupported Media Type"}),
    [](const auto& c) { return std::string(c.param.name); });

// Guards the limit against being off by one in the other direction: a body of exactly the cap must
// go through.
TEST(CloudServerLimits, ASaveAtTheCapIsStored) {
    CloudServer server;
    int port = server.start(0);
    ASSERT_GT(port, 0) << server.lastError();
    RawClient client("127.0.0.1", port);
    std::string body = saveOfLength(kCap);
    ASSERT_TRUE(
        client.send(kSaveHead + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
    EXPECT_EQ(statusLine(client.answer()), "HTTP/1.1 200 OK");
}

// --- Test controls ---------------------------------------------------------------------------

struct FaultCase {
    const char* name;
    CloudServer::Fault fault;
    int status;
    const char* body;  // nullptr: the body is not JSON
};
class CloudServerFault : public CloudServerTest, public ::testing::WithParamInterface<FaultCase> {};

// Builds the fault a row needs. Status 0 forces no status, and the rows that use it expect a 200.
// `hasBody` is kept apart from the text so that "no body given" differs from an empty one. A count
// of 1 affects one request, 0 lasts until the fault is cleared.
CloudServer::Fault fault(int status, bool malformed = false, const char* body = nullptr, int count = 1) {
    CloudServer::Fault f;
    f.status = status;
    f.malformed = malformed;
    f.hasBody = body != nullptr;
    if (body) f.body = body;
    f.count = count;
    return f;
}

TEST_P(CloudServerFault, AnswersTheNextRequestAsToldAndLeavesTheStoreAlone) {
    seed("GP", "gp_user_1", 12, 300);
    auto c = GetParam();
    // Set only after the seed, because the fault applies to whichever request comes next and would
    // otherwise be used up by it.
    server_.setFault(c.fault);
    // The save would lift the level from 12 to 50 if it were carried out. The lookup after it must
    // still show 12, so a forced answer replaces the work and not just the reply.
    Reply forced = post(saveTarget("1001"), saveBody("lost", 0, 50, "GP", "gp_user_1"));
    EXPECT_EQ(forced.status, c.status);
    if (c.body) {
        EXPECT_EQ(forced.body, c.body);
    } else {
        EXPECT_TRUE(parse(forced.body).HasParseError()) << forced.body;
    }
    Reply after = get(lookupTarget("pv01", "GP", "gp_user_1", "max_pass_lv"));  // count 1: normal again
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.body, R"({"id":"1001","properties":{"max_pass_lv":12}})");
}

// A fault without a body of its own gets the fixed error text. In the last row the given body is
// passed on untouched although its id is a number and its level a string, which lets client tests
// see values of the wrong type.
INSTANTIATE_TEST_SUITE_P(
    Faults, CloudServerFault,
    ::testing::Values(
        FaultCase{"ServerError", fault(500), 500, R"({"error":"answer forced by the test control"})"},
        FaultCase{"NotFound", fault(404), 404, R"({"error":"answer forced by the test control"})"},
        FaultCase{"MalformedOk", fault(0, true), 200, nullptr},
        FaultCase{"MalformedError", fault(503, true), 503, nullptr},
        FaultCase{"WrongTypes", fault(0, false, R"({"id":5,"properties":{"max_pass_lv":"12"}})"), 200,
                  R"({"id":5,"properties":{"max_pass_lv":"12"}})"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(CloudServerTest, FaultWithoutCountLastsUntilCleared) {
    server_.setFault(fault(500, false, nullptr, 0));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(get(lookupTarget("pv01", "GP", "gp_user_1")).status, 500);
    server_.clearFault();
    // Nothing was saved in this test, so 404 is the normal answer and tells apart from the forced
    // 500 that the fault is gone.
    EXPECT_EQ(get(lookupTarget("pv01", "GP", "gp_user_1")).status, 404);
}

TEST_F(CloudServerTest, DelayedAnswerOutlastsAShortClientTimeout) {
    seed("GP", "gp_user_1");
    CloudServer::Fault slow;
    slow.delayMs = 1500;
    // The first lookup uses up the fault even though its client stops waiting after 200 ms, long
    // before the 1500 ms are over.
    slow.count = 1;
    server_.setFault(slow);
    EXPECT_EQ(get(lookupTarget("pv01", "GP", "gp_user_1"), 200).status, 0);     // gave up waiting
    EXPECT_EQ(get(lookupTarget("pv01", "GP", "gp_user_1"), 5000).status, 200);  // the next is prompt
}

TEST_F(CloudServerTest, ControlEndpointSetsFaultsAndResets) {
    seed("GP", "gp_user_1");
    // The control request does not count against its own fault: both lookups that follow get the
    // forced 404, and the third is normal again.
    EXPECT_EQ(post("/__control", R"({"status":404,"count":2})").status, 200);
    EXPECT_EQ(get(lookupTarget("pv01", "GP", "gp_user_1")).status, 404);
    EXPECT_EQ(get(lookupTarget("pv01", "GP", "gp_user_1")).status, 404);
    EXPECT_EQ(get(lookupTarget("pv01", "GP", "gp_user_1")).status, 200);

    EXPECT_EQ(post("/__control", R"({"malformed":true})").status, 200);
    EXPECT_TRUE(parse(get(lookupTarget("pv01", "GP", "gp_user_1")).body).HasParseError());
    EXPECT_EQ(post("/__control", "{}").status, 200);
    EXPECT_EQ(get(lookupTarget("pv01", "GP", "gp_user_1")).status, 200);

    // A reset empties the store as well: the account found by the lookup just above is unknown
    // afterwards.
    EXPECT_EQ(post("/__control", R"({"reset":true})").status, 200);
    EXPECT_EQ(get(lookupTarget("pv01", "GP", "gp_user_1")).status, 404);
}

TEST_F(CloudServerTest, ControlEndpointRefusesWhatItCannotRead) {
    // Besides text that is not usable JSON, each row gives one field a wrong type or a value out
    // of its range, such as 42 as a status or a negative delay. All must be refused as a whole.
    for (const char* body :
         {kDeepBody.c_str(), "status=500", R"({"status":"500"})", R"({"status":42})", R"({"delayMs":-1})",
          R"({"malformed":1})", R"({"body":5})", R"({"count":-2})", R"({"reset":"yes"})"}) {
        EXPECT_EQ(post("/__control", body).status, 400) << body;
    }
    EXPECT_EQ(get(lookupTarget("pv01", "GP", "gp_user_1")).status, 404);  // no fault was set
}

// --- Store file, log and program -------------------------------------------------------------

std::string tempPath(const std::string& name) {
    // The process id keeps test programs that run at the same time from sharing a file.
    return std::string(PLOMBARO_TEST_OUTPUT) + "/cloud-" + name + "-" + std::to_string(getpid());
}

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed
// comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(CloudServerFiles, PlayersSurviveARestartOnTheSameStoreFile) {
    std::string db = tempPath("store.sqlite");
    // Process ids are reused, so a file left by an earlier run could have this name, and its
    // players would be in the store before the test begins.
    std::remove(db.c_str());
    CloudServer::Options options;
    options.dbPath = db;
    {
        // The inner block destroys the first server before the second opens the same file, so what
        // the second one finds must have come from the file.
        CloudServer first(options);
        int port = first.start(0);
        ASSERT_GT(port, 0) << first.lastError();
        httplib::Client client("127.0.0.1", port);
        auto res = client.Post(saveTarget("0").c_str(), saveBody("kept", 1, 7, "GP", "gp_user_1"),
                               "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    CloudServer second(options);
    int port = second.start(0);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get(lookupTarget("pv01", "GP", "gp_user_1").c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("\"usr_data\":\"kept\""), std::string::npos);
}

// The directory does not exist, so the store file cannot be created. start() must report this
// through its return value, with the path in the message so that the user can tell which setting
// to correct.
TEST(CloudServerFiles, StartFailsCleanlyOnAnUnusableStore) {
    CloudServer::Options options;
    options.dbPath = "/nonexistent-dir/players.sqlite";
    CloudServer server(options);
    EXPECT_EQ(server.start(0), -1);
    EXPECT_NE(server.lastError().find("/nonexistent-dir/players.sqlite"), std::string::npos);
}

TEST(CloudServerProgram, PrintsItsPortFirstLogsEachRequestWithoutBodiesAndStopsOnSigterm) {
    std::string log = tempPath("requests.log");
    std::remove(log.c_str());
    ServerProcess program({"--port", "0", "--log", log});
    ASSERT_TRUE(program.started());
    int port = program.readPort();
    ASSERT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    auto missing = client.Get(lookupTarget("pv01", "GP", "secret_openid").c_str());
    auto saved = client.Post(saveTarget("0").c_str(), saveBody("SECRET_ARCHIVE", 1, 2, "GP", "secret_openid"),
                             "application/json");
    auto found = client.Get(lookupTarget("pv01", "GP", "secret_openid").c_str());
    auto unknown = client.Get("/api/Players/Delete?uid=1001");
    // All four answers must be there before the log is compared, since a request that got lost
    // would change its lines.
    ASSERT_TRUE(missing && saved && found && unknown);

    // The program is stopped before its log is read, so the file is complete by then. Exit status
    // 0 shows an orderly end and not death by the signal.
    EXPECT_EQ(program.stop(), 0);
    // A line is the method, the path and the status. Comparing the whole file also proves that
    // neither the query with the openid nor the archive text appears in it.
    EXPECT_EQ(readFile(log),
              "GET /api/Players/GetByOpenId 404\n"
              "POST /api/Players/Save 200\n"
              "GET /api/Players/GetByOpenId 200\n"
              "GET /api/Players/Delete 404\n");
}

TEST(CloudServerFiles, APathCannotBreakOrForgeALineOfTheLog) {
    std::string log = tempPath("escaped.log");
    std::remove(log.c_str());
    CloudServer::Options options;
    options.logPath = log;
    {
        CloudServer server(options);
        int port = server.start(0);
        ASSERT_GT(port, 0) << server.lastError();
        RawClient client("127.0.0.1", port);
        // The path carries an encoded newline, carriage return, escape character and backslash.
        // Written out decoded, the newline would start a second line that reads like a successful
        // save.
        ASSERT_TRUE(client.send(
            "GET /api/Players/GetByOpenId%0aPOST%20/api/Players/Save%20200%0d%1b[2J%5c HTTP/1.1\r\n"
            "Host: cloud\r\n\r\n"));
        EXPECT_EQ(statusLine(client.answer()), "HTTP/1.1 404 Not Found");
    }
    // The decoded path stays on one line, with control characters written as \x and two hex digits
    // while spaces stay as they are. The backslash is escaped too, so a path that really contains
    // the text "\x0a" cannot be mistaken for an escaped newline.
    EXPECT_EQ(readFile(log),
              "GET /api/Players/GetByOpenId\\x0aPOST /api/Players/Save 200\\x0d\\x1b[2J\\x5c 404\n");
}

TEST(CloudServerProgram, HelpSaysItIsAStandInAndBadOptionsFail) {
    ServerProcess help({"--help"});
    ASSERT_TRUE(help.started());
    std::string text = help.readAll();
    EXPECT_EQ(help.waitExit(), 0);
    EXPECT_NE(text.find("stand-in"), std::string::npos);
    EXPECT_NE(text.find("no authentication"), std::string::npos);

    // A port that is no number, an option without its value and an unknown option must each end
    // the program with status 2, unlike --help, which ends with 0. The first element names its
    // type because the loop's list takes its element type from it.
    for (std::vector<std::string> bad :
         {std::vector<std::string>{"--port", "http"}, {"--port"}, {"--verbose"}}) {
        ServerProcess program(bad);
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.waitExit(), 2) << bad[0];
    }
}

}  // namespace
