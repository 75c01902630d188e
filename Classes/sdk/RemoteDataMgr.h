#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Singleton.h"

namespace eng {
class HttpResponse;
}

// The result every cloud-save completion callback receives.
enum SyncResultCode : int {
    kSyncSuccess = 0,
    kSyncFailed = 1,     // no answer, a status other than 200, a reply or archive that cannot be used
    kSyncCancelled = 2,  // the player cancelled (the user-cancel flag was set when the answer came)
};

// The player's cloud copy: the linked account (saved in the settings store), the requests to the
// cloud-save server, the decision whether the local or the cloud copy is ahead, the upload of the
// local archive and the restore of a downloaded one.
//
// Each request is its own operation: a newer request replaces the pending callback, and the answer
// to an older request is dropped when it arrives, so it can never reach the newer caller. A failed
// or unusable answer ends in exactly one failure callback and leaves the saved state as it was.
class RemoteDataMgr {
public:
    using SyncCallback = std::function<void(int code)>;  // a SyncResultCode

    static RemoteDataMgr* getInstance(bool rebuild = false);  // true: a new instance, the old one dropped

    // The server's base address, without a trailing slash. The build's default comes from
    // PLOMBARO_CLOUD_SERVER_URL; the host configuration and tests set another.
    static void setServerAddress(const std::string& address);
    static std::string getServerAddress();

    static constexpr const char* kAppId = "pv01";
    // The longest reply read from the server; a longer one fails the operation unread. A reply
    // carries one player's saved properties back, and the cloud-save server takes saves of up to
    // 1 MiB (a player with every level won sends about 1.2 KB), so twice that leaves room.
    static constexpr size_t kMaxReplyBytes = 2 * 1024 * 1024;

    void syncRemoteInfo(SyncCallback callback);     // upload check: upload when the local copy is ahead
    void syncLocalToRemote(SyncCallback callback);  // build the archive body and upload it
    void syncRemoteToLocal(SyncCallback callback);  // download the cloud copy and restore it
    void autoSyncLocalToRemote();                   // a silent upload check when an account is linked
    void logout();                                  // host logout, then forget the account

    virtual ~RemoteDataMgr();
    virtual int getRemoteLevelId() const { return remoteLevelId_; }
    virtual void setRemoteLevelId(int value) { remoteLevelId_ = value; }
    virtual int getRemoteGoldCnt() const { return remoteGoldCnt_; }
    virtual void setRemoteGoldCnt(int value) { remoteGoldCnt_ = value; }
    virtual bool getOprating() const { return oprating_; }
    virtual void setOprating(bool value) { oprating_ = value; }
    virtual bool getUserCancel() const { return userCancel_; }
    virtual void setUserCancel(bool value) { userCancel_ = value; }
    // The account: the login type text ("IOS", "FB", "GP") and the login service's user id, set by
    // the login flow; the server's player id; the account id of older saves. Each is saved.
    virtual std::string getLoginType() const { return loginType_; }
    virtual void setLoginType(const std::string& value);
    virtual std::string getLoginId() const { return loginId_; }
    virtual void setLoginId(const std::string& value);
    virtual std::string getPlayerId() const { return playerId_; }
    virtual void setPlayerId(const std::string& value);
    virtual std::string getFBUserId() const { return fbUserId_; }
    virtual void setFBUserId(const std::string& value);

    const std::string& getPendingBody() const { return pendingBody_; }  // an upload not yet answered 200

private:
    friend class eng::Singleton<RemoteDataMgr>;
    RemoteDataMgr();

    enum class Kind { Summary, Upload, Download };
    void send(Kind kind, const std::string& url, const std::string* body, SyncCallback callback);
    void onResponse(uint64_t operation, Kind kind, eng::HttpResponse* response);
    void onSummaryReply(int status, const std::string& body);
    void onUploadReply(int status, const std::string& body);
    void onDownloadReply(int status, const std::string& body);
    void upload(const std::string& body);  // posts a built body under the pending callback
    bool readSummary(const std::string& body);
    bool restore(const std::string& body);
    void uploadFailed();
    void deliver(int code);
    void logCloudEvent(const char* name, int code);

    int remoteLevelId_ = 0;
    int remoteGoldCnt_ = 0;
    bool oprating_ = false;
    bool userCancel_ = false;
    std::string loginType_, loginId_, playerId_, fbUserId_;
    std::string pendingBody_;
    SyncCallback pendingCallback_;
    bool firstUpload_ = true;

    uint64_t instanceId_ = 0;  // answers to a dropped instance are ignored
    uint64_t operation_ = 0;   // the request whose answer is awaited; older answers are ignored
    bool inFlight_ = false;    // that answer has not come yet
};
