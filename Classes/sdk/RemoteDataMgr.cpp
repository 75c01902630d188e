#include "sdk/RemoteDataMgr.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <exception>
#include <unordered_map>
#include <vector>

#include "data/GameData.h"
#include "data/QZUserDefault.h"
#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/MainThreadQueue.h"
#include "sdk/LoginSdk.h"
#include "sdk/LoginType.h"
#include "sdk/UtilsDelegate.h"

// The cloud-save server of this build; the host configuration can point the game elsewhere.
#ifndef PLOMBARO_CLOUD_SERVER_URL
#define PLOMBARO_CLOUD_SERVER_URL "http://127.0.0.1:8780"
#endif

namespace {

constexpr const char* kLoginTypeKey = "LoginType";
constexpr const char* kLoginIdKey = "LoginId";
constexpr const char* kPlayerIdKey = "PlayerId";
constexpr const char* kFBUserIdKey = "FBUserId";

QZUserDefault* settings() {
    return QZUserDefault::getInstance();
}

uint64_t nextInstanceId() {
    static uint64_t last = 0;
    return ++last;
}

std::string& serverAddress() {
    static std::string address = PLOMBARO_CLOUD_SERVER_URL;
    return address;
}

// The settings an older cloud save (one property per setting) may bring back, with the type the
// game reads each one as. Anything else in such a save, developer switches and account keys
// among it, stays on the server.
enum class SettingKind { Bool, Int, Float, String };
template <typename T>
constexpr SettingKind kindOf();
template <>
constexpr SettingKind kindOf<bool>() {
    return SettingKind::Bool;
}
template <>
constexpr SettingKind kindOf<int>() {
    return SettingKind::Int;
}
template <>
constexpr SettingKind kindOf<float>() {
    return SettingKind::Float;
}
template <>
constexpr SettingKind kindOf<std::string>() {
    return SettingKind::String;
}

const std::unordered_map<std::string, SettingKind>& restorableSettings() {
    static const std::unordered_map<std::string, SettingKind> settings = {
#define RESTORE_SKIP(...)
#define RESTORE_SETTING(type, name, key, def) {key, kindOf<type>()},
        GAMEDATA_ACCESSORS(RESTORE_SKIP, RESTORE_SETTING, RESTORE_SETTING, RESTORE_SKIP)
#undef RESTORE_SKIP
#undef RESTORE_SETTING
        // The player-state keys kept by hand rather than through the accessor table.
        {"daily_bonus_day", SettingKind::Int},
        {"time_now", SettingKind::Int},
        {"daily_bonus_state", SettingKind::Int},
        {"mChallengeState", SettingKind::String},
    };
    return settings;
}

// One value of a restore, applied only once the whole reply has been checked.
struct SettingWrite {
    std::string key;
    SettingKind kind = SettingKind::Int;
    bool b = false;
    int i = 0;
    float f = 0.f;
    std::string s;
};

// The n of a member named `prefix` followed by n (1, 2, ... written without leading zeros), when
// n is at most `limit`; else 0.
size_t digitIndex(const rapidjson::Value& name, char prefix, size_t limit) {
    const char* text = name.GetString();
    size_t length = name.GetStringLength();
    if (length < 2 || length > 20 || text[0] != prefix || text[1] == '0') return 0;
    size_t n = 0;
    for (size_t i = 1; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        n = n * 10 + static_cast<size_t>(text[i] - '0');
        if (n > limit) return 0;
    }
    return n;
}

// The digit strings of an older save: "L1", "L2", ... (and "C1", "C2", ...) while the next one
// exists, each value taken modulo 4. One pass over the members, so a save of a hundred thousand
// properties costs no more than reading it. False when a value in a run is not a whole number of
// at least 0.
bool digitStrings(const rapidjson::Value& props, std::string* levels, std::string* challenges) {
    // A run can be no longer than the object has members; names beyond that are never reached.
    const size_t limit = props.MemberCount();
    std::vector<const rapidjson::Value*> l(limit + 2, nullptr), c(limit + 2, nullptr);
    for (const auto& member : props.GetObject()) {
        // A name given twice counts as its first, as a lookup by name finds it.
        if (size_t n = digitIndex(member.name, 'L', limit)) {
            if (!l[n]) l[n] = &member.value;
        } else if (size_t m = digitIndex(member.name, 'C', limit)) {
            if (!c[m]) c[m] = &member.value;
        }
    }
    auto build = [](const std::vector<const rapidjson::Value*>& values, std::string* out) {
        out->clear();
        for (size_t n = 1; values[n]; ++n) {
            if (!values[n]->IsUint64()) return false;
            out->push_back(static_cast<char>('0' + values[n]->GetUint64() % 4));
        }
        return true;
    };
    return build(l, levels) && build(c, challenges);
}

// "properties"."max_pass_lv" and the like: a missing member counts as 0, another type is unusable.
bool optionalInt(const rapidjson::Value& props, const char* name, int* out) {
    auto it = props.FindMember(name);
    if (it == props.MemberEnd()) {
        *out = 0;
        return true;
    }
    if (!it->value.IsInt()) return false;
    *out = it->value.GetInt();
    return true;
}

// The account is not progress: saving it leaves the store's changed flag as it was, or each answer
// that brings back the player id would look like a local change still to upload.
void saveAccountKey(const char* key, const std::string& value) {
    bool changed = settings()->localChanged;
    settings()->setStringForKey(key, value);
    settings()->localChanged = changed;
}

std::string escape(const std::string& value) {
    return eng::HttpClient::escapeQueryComponent(value);
}

}  // namespace

RemoteDataMgr* RemoteDataMgr::getInstance(bool rebuild) {
    return rebuild ? eng::Singleton<RemoteDataMgr>::rebuild() : eng::Singleton<RemoteDataMgr>::get();
}

void RemoteDataMgr::setServerAddress(const std::string& address) {
    std::string trimmed = address;
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    serverAddress() = trimmed;
}

std::string RemoteDataMgr::getServerAddress() {
    return serverAddress();
}

RemoteDataMgr::RemoteDataMgr() : instanceId_(nextInstanceId()) {
    loginType_ = settings()->getStringForKey(kLoginTypeKey, "");
    loginId_ = settings()->getStringForKey(kLoginIdKey, "");
    playerId_ = settings()->getStringForKey(kPlayerIdKey, "");
    fbUserId_ = settings()->getStringForKey(kFBUserIdKey, "");
    if (!fbUserId_.empty()) {
        // An account linked before login types existed was a Facebook one. Once carried over,
        // the old id is cleared, or it would take the account back from any later login.
        setLoginType("FB");
        setLoginId(fbUserId_);
        setFBUserId("");
    }
}

RemoteDataMgr::~RemoteDataMgr() = default;

void RemoteDataMgr::setLoginType(const std::string& value) {
    if (value == loginType_) return;
    loginType_ = value;
    saveAccountKey(kLoginTypeKey, value);
}

void RemoteDataMgr::setLoginId(const std::string& value) {
    if (value == loginId_) return;
    loginId_ = value;
    saveAccountKey(kLoginIdKey, value);
}

void RemoteDataMgr::setPlayerId(const std::string& value) {
    if (value == playerId_) return;
    playerId_ = value;
    saveAccountKey(kPlayerIdKey, value);
}

void RemoteDataMgr::setFBUserId(const std::string& value) {
    if (value == fbUserId_) return;
    fbUserId_ = value;
    saveAccountKey(kFBUserIdKey, value);
}

void RemoteDataMgr::syncRemoteInfo(SyncCallback callback) {
    std::string url = serverAddress() + "/api/Players/GetByOpenId?appid=" + escape(kAppId) +
                      "&provider=" + escape(loginType_) + "&openid=" + escape(loginId_) +
                      "&props=cur_gold_num,max_pass_lv";
    send(Kind::Summary, url, nullptr, std::move(callback));
}

void RemoteDataMgr::syncRemoteToLocal(SyncCallback callback) {
    std::string url = serverAddress() + "/api/Players/GetByOpenId?appid=" + escape(kAppId) +
                      "&provider=" + escape(loginType_) + "&openid=" + escape(loginId_);
    send(Kind::Download, url, nullptr, std::move(callback));
}

void RemoteDataMgr::syncLocalToRemote(SyncCallback callback) {
    if (settings()->isFirstSyncRemote()) settings()->setFirstSyncRemote(false);
    std::string archive = settings()->getChangedBase64String();
    if (archive.empty()) {
        // The store could not be packed. An empty archive would wipe the cloud copy, so nothing is
        // sent and the operation fails on the next frame, as an answer would.
        oprating_ = true;
        userCancel_ = false;
        pendingCallback_ = std::move(callback);
        uint64_t operation = ++operation_;
        inFlight_ = true;
        uint64_t instance = instanceId_;
        eng::MainThreadQueue::instance().post([instance, operation] {
            RemoteDataMgr* self = eng::Singleton<RemoteDataMgr>::existing();
            if (!self || self->instanceId_ != instance || self->operation_ != operation) return;
            self->inFlight_ = false;
            self->deliver(kSyncFailed);
        });
        return;
    }

    GameData* data = GameData::getInstance();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const char* name : {"id", "name", "distinct_Id", "lastLoginIP", "uuid", "appId"}) {
        writer.Key(name);
        writer.String("unknow");
    }
    writer.Key("properties");
    writer.StartObject();
    writer.Key("usr_data");
    writer.String(archive.c_str(), static_cast<rapidjson::SizeType>(archive.size()));
    writer.Key("cur_gold_num");
    writer.Int(data->getCurGold());
    writer.Key("max_pass_lv");
    writer.Int(data->getMaxPassLevelId());
    writer.EndObject();
    writer.Key("auths");
    writer.StartObject();
    writer.Key(loginType_.c_str(), static_cast<rapidjson::SizeType>(loginType_.size()));
    writer.String(loginId_.c_str(), static_cast<rapidjson::SizeType>(loginId_.size()));
    writer.EndObject();
    writer.EndObject();

    pendingBody_.assign(buffer.GetString(), buffer.GetSize());
    pendingCallback_ = std::move(callback);
    upload(pendingBody_);
}

void RemoteDataMgr::upload(const std::string& body) {
    std::string url = serverAddress() + "/api/Players/Save?appid=" + escape(kAppId) +
                      "&uid=" + escape(playerId_.empty() ? std::string("0") : playerId_);
    std::string copy = body;  // `body` may be the pending body, which a later step replaces
    send(Kind::Upload, url, &copy, std::move(pendingCallback_));
}

void RemoteDataMgr::autoSyncLocalToRemote() {
    if (loginId_.empty()) return;
    // A silent check never takes the place of an operation under way (the cloud dialog's, say):
    // that one would lose its answer.
    if (inFlight_) return;
    syncRemoteInfo(SyncCallback());
}

void RemoteDataMgr::logout() {
    LoginType type;
    if (login_type::fromText(loginType_, &type)) LoginSdk::getInstance()->logout(type);
    setLoginType("");
    setLoginId("");
    setPlayerId("");
    setFBUserId("");
    // What belonged to the account goes with it: an unsent body would otherwise be uploaded under
    // the next account, and an answer still on its way would write the old player id back.
    pendingBody_.clear();
    remoteLevelId_ = 0;
    remoteGoldCnt_ = 0;
    if (inFlight_) {
        ++operation_;
        inFlight_ = false;
        deliver(kSyncCancelled);
    }
}

void RemoteDataMgr::send(Kind kind, const std::string& url, const std::string* body, SyncCallback callback) {
    oprating_ = true;
    userCancel_ = false;
    pendingCallback_ = std::move(callback);
    uint64_t operation = ++operation_;
    inFlight_ = true;

    auto* request = new eng::HttpRequest();
    request->setUrl(url);
    request->setMaxResponseSize(kMaxReplyBytes);
    if (body) {
        request->setRequestType(eng::HttpRequest::Type::POST);
        request->setHeaders({"Content-Type: application/json; charset=utf-8"});
        request->setRequestData(body->data(), body->size());
    } else {
        request->setRequestType(eng::HttpRequest::Type::GET);
    }
    uint64_t instance = instanceId_;
    request->setResponseCallback([instance, operation, kind](eng::HttpClient*, eng::HttpResponse* response) {
        try {
            RemoteDataMgr* self = eng::Singleton<RemoteDataMgr>::existing();
            if (!self || self->instanceId_ != instance) return;
            self->onResponse(operation, kind, response);
        } catch (const std::exception& e) {
            eng::log("RemoteDataMgr: cloud answer dropped: %s", e.what());
        } catch (...) {
            eng::log("RemoteDataMgr: cloud answer dropped");
        }
    });
    eng::HttpClient::getInstance()->send(request);
    request->release();
}

void RemoteDataMgr::onResponse(uint64_t operation, Kind kind, eng::HttpResponse* response) {
    // The answer to a request that a newer one replaced belongs to nobody.
    if (operation != operation_) return;
    inFlight_ = false;

    using Error = eng::HttpResponse::ErrorKind;
    Error error = response ? response->getErrorKind() : Error::NO_RESPONSE;
    if (error == Error::NO_RESPONSE || error == Error::TIMEOUT || error == Error::CANCELLED) {
        if (kind == Kind::Upload) uploadFailed();
        deliver(error == Error::CANCELLED ? kSyncCancelled : kSyncFailed);
        return;
    }
    if (userCancel_) {
        if (kind == Kind::Upload) uploadFailed();
        deliver(kSyncCancelled);
        return;
    }
    int status = static_cast<int>(response->getResponseCode());
    std::string body = response->getResponseDataString();
    switch (kind) {
        case Kind::Summary:
            onSummaryReply(status, body);
            break;
        case Kind::Upload:
            onUploadReply(status, body);
            break;
        case Kind::Download:
            onDownloadReply(status, body);
            break;
    }
}

void RemoteDataMgr::onSummaryReply(int status, const std::string& body) {
    if (status == 404) {
        // The server does not know this account yet: its first upload makes the player.
        setPlayerId("");
        logCloudEvent("savedata_new_usr", 404);
        syncLocalToRemote(std::move(pendingCallback_));
        return;
    }
    if (status != 200 || !readSummary(body)) {
        deliver(kSyncFailed);
        return;
    }

    int local = GameData::getInstance()->getMaxPassLevelId();
    if (remoteLevelId_ < local || (remoteLevelId_ == local && settings()->localChanged)) {
        syncLocalToRemote(std::move(pendingCallback_));
    } else if (!pendingBody_.empty() && remoteLevelId_ == local) {
        upload(pendingBody_);  // the last upload failed and nothing newer is here: send it again
    } else {
        // A cloud copy ahead of this device (another device went on) must not be overwritten by a
        // body built before it; that body is dropped.
        if (remoteLevelId_ > local) pendingBody_.clear();
        deliver(kSyncSuccess);
    }
}

void RemoteDataMgr::onUploadReply(int status, const std::string& body) {
    if (firstUpload_) {
        firstUpload_ = false;
        logCloudEvent(status == 200 ? "savedata_first_upload_ok" : "savedata_first_upload_fail", status);
    }
    if (status != 200) {
        setPlayerId("");
        uploadFailed();
        deliver(kSyncFailed);
        return;
    }
    if (!readSummary(body)) {
        uploadFailed();
        deliver(kSyncFailed);
        return;
    }
    // The answer carries back what was saved. It never starts another upload: a server that
    // echoed a lower level would otherwise be sent the same body again and again.
    pendingBody_.clear();
    deliver(kSyncSuccess);
}

void RemoteDataMgr::onDownloadReply(int status, const std::string& body) {
    if (status == 404) {
        setPlayerId("");
        deliver(kSyncFailed);
        return;
    }
    deliver(status == 200 && restore(body) ? kSyncSuccess : kSyncFailed);
}

void RemoteDataMgr::uploadFailed() {
    // Taking the archive cleared the changed flag; the changes are still not in the cloud.
    settings()->localChanged = true;
}

// A summary or upload answer: {"id": string, "properties": {"max_pass_lv": int, "cur_gold_num": int}}.
// Nothing is taken from an answer of another shape.
bool RemoteDataMgr::readSummary(const std::string& body) {
    rapidjson::Document doc;
    if (!eng::parseJson(doc, body.data(), body.size()) || !doc.IsObject()) return false;
    auto id = doc.FindMember("id");
    if (id == doc.MemberEnd() || !id->value.IsString()) return false;
    int level = 0, gold = 0;
    auto props = doc.FindMember("properties");
    if (props != doc.MemberEnd()) {
        if (!props->value.IsObject()) return false;
        if (!optionalInt(props->value, "max_pass_lv", &level) ||
            !optionalInt(props->value, "cur_gold_num", &gold)) {
            return false;
        }
    }
    setPlayerId(std::string(id->value.GetString(), id->value.GetStringLength()));
    remoteLevelId_ = level;
    remoteGoldCnt_ = gold;
    return true;
}

// The full-archive answer. Everything is checked before anything is written: a reply or archive
// that cannot be used changes nothing and answers false.
bool RemoteDataMgr::restore(const std::string& body) {
    rapidjson::Document doc;
    if (!eng::parseJson(doc, body.data(), body.size()) || !doc.IsObject()) return false;
    auto id = doc.FindMember("id");
    auto props = doc.FindMember("properties");
    if (id == doc.MemberEnd() || !id->value.IsString() || props == doc.MemberEnd() ||
        !props->value.IsObject()) {
        return false;
    }
    const rapidjson::Value& properties = props->value;
    std::string playerId(id->value.GetString(), id->value.GetStringLength());

    auto archive = properties.FindMember("usr_data");
    if (archive != properties.MemberEnd()) {
        if (!archive->value.IsString()) return false;
        std::string text(archive->value.GetString(), archive->value.GetStringLength());
        if (!settings()->loadConfigByBase64String(text)) return false;
        // The archive holds the account keys of the device that made it; this device stays
        // linked to the account it downloaded with.
        saveAccountKey(kLoginTypeKey, loginType_);
        saveAccountKey(kLoginIdKey, loginId_);
        saveAccountKey(kPlayerIdKey, playerId_);
        saveAccountKey(kFBUserIdKey, fbUserId_);
    } else {
        // An older save: one property per setting. It goes through the settings store, so the
        // running game and the next archive see the restored values.
        std::vector<SettingWrite> writes;
        std::string levels, challenges;
        if (!digitStrings(properties, &levels, &challenges)) return false;
        writes.push_back({"level_finish_state", SettingKind::String, false, 0, 0.f, levels});
        writes.push_back({"mChallengeState", SettingKind::String, false, 0, 0.f, challenges});
        const auto& known = restorableSettings();
        for (const auto& member : properties.GetObject()) {
            std::string key(member.name.GetString(), member.name.GetStringLength());
            auto setting = known.find(key);
            if (setting == known.end()) continue;
            const rapidjson::Value& v = member.value;
            SettingWrite w;
            w.key = key;
            w.kind = setting->second;
            switch (setting->second) {
                case SettingKind::Bool:
                    if (!v.IsBool()) continue;
                    w.b = v.GetBool();
                    break;
                case SettingKind::Int:
                    if (!v.IsInt()) continue;
                    w.i = v.GetInt();
                    break;
                case SettingKind::Float:
                    if (!v.IsNumber()) continue;
                    w.f = static_cast<float>(v.GetDouble());
                    break;
                case SettingKind::String:
                    if (!v.IsString()) continue;
                    w.s.assign(v.GetString(), v.GetStringLength());
                    break;
            }
            writes.push_back(std::move(w));
        }
        for (const auto& w : writes) {
            switch (w.kind) {
                case SettingKind::Bool:
                    settings()->setBoolForKey(w.key.c_str(), w.b);
                    break;
                case SettingKind::Int:
                    settings()->setIntegerForKey(w.key.c_str(), w.i);
                    break;
                case SettingKind::Float:
                    settings()->setFloatForKey(w.key.c_str(), w.f);
                    break;
                case SettingKind::String:
                    settings()->setStringForKey(w.key.c_str(), w.s);
                    break;
            }
        }
    }
    setPlayerId(playerId);
    settings()->localChanged = false;  // the local copy is now the cloud copy
    pendingBody_.clear();              // built from the state the restore replaced
    return true;
}

void RemoteDataMgr::deliver(int code) {
    SyncCallback callback = std::move(pendingCallback_);
    pendingCallback_ = nullptr;
    if (callback) callback(code);  // last: the callback may rebuild this object
}

void RemoteDataMgr::logCloudEvent(const char* name, int code) {
    UtilsDelegate::getInstance()->logEventNameIISS(name, "code", code, "value", 0, "platform", loginType_,
                                                   "user_id", loginId_);
}
