#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"

// Keeps the pictures and sprite sheets of the screen on show in the engine's caches: the home,
// play and common lists, loaded one resource at a time over the frames while a loading or wait
// screen shows the progress, with the other screen's list unloaded first; the level's background
// chosen by the remote "bg_img" rule; and the sheet of the interface language.
class ResMgr : public eng::Ref {
public:
    enum Kind { kSound = 0, kPicture = 1, kSheet = 2 };
    struct ResInfo {
        int kind = kPicture;
        std::string path;  // sounds and sheets without suffix, pictures with theirs
        bool operator==(const ResInfo& o) const { return kind == o.kind && path == o.path; }
    };
    using Progress = std::function<void(float percent)>;

    static constexpr const char* kDefaultBgRule = "02012345678";
    static constexpr float kHomeInterval = 1.f / 30.f;
    static constexpr float kStartDelay = 0.5f;

    static ResMgr* getInstance();
    static void destroyInstance();  // tests

    virtual std::vector<ResInfo> getHomeResInfoVec() const { return HomeResInfoVec; }
    virtual void setHomeResInfoVec(const std::vector<ResInfo>& v) { HomeResInfoVec = v; }
    virtual std::vector<ResInfo> getGameResInfoVec() const { return GameResInfoVec; }
    virtual void setGameResInfoVec(const std::vector<ResInfo>& v) { GameResInfoVec = v; }
    virtual std::vector<ResInfo> getCmnResInfoVec() const { return CmnResInfoVec; }
    virtual void setCmnResInfoVec(const std::vector<ResInfo>& v) { CmnResInfoVec = v; }
    virtual ResInfo getLanResInfo() const { return LanResInfo; }
    virtual void setLanResInfo(const ResInfo& v) { LanResInfo = v; }

    // Unload the play list and load the home list (and the common list); progress hears 0 to 100,
    // 100 exactly once.
    void startLoadHomeRes(bool withCommon, Progress progress);
    // Unload the home list and load the play list, the nyan group when the level needs it, the
    // level's background and the common list.
    void startLoadGameRes(bool withCommon, Progress progress);
    // The same play list, nyan group and background loaded at once, each only when it is not in
    // yet: for a level started without the wait screen from wherever the player was.
    void loadGameResNow();
    void startLoadLanRes(std::function<void()> callback, bool async);
    void clearProgressCallback() { progress_ = nullptr; }  // a screen that leaves hears nothing more

    bool delPlistRes(const std::string& path);
    bool delImageRes(const std::string& path);
    bool delAudioRes(const std::string& path);
    void loadImageRes(const std::string& path);
    void loadPlistRes(const std::string& path, std::function<void()> callback);
    void loadAudioRes(const std::string& path);
    void delUnusedRes();
    void preLoadAllAudios();

    // The background picture of a level under a "bg_img" rule; a rule that cannot be read is
    // replaced by the default one.
    static std::string backgroundPicture(const std::string& rule, int levelId);

    bool isLoading() const;
    int getLoadedCount() const { return loaded_; }
    int getTotal() const { return total_; }
    const std::vector<ResInfo>& getQueue() const { return queue_; }
    const std::vector<ResInfo>& getSoundList() const { return sounds_; }
    static const std::vector<ResInfo>& nyanGroup();

private:
    friend class eng::Singleton<ResMgr>;
    ResMgr();
    std::vector<ResInfo> levelGameRes() const;  // the play list with what the current level adds
    void loadRes(float dt);
    void startQueue(float interval);
    void complete(unsigned generation);

    std::vector<ResInfo> HomeResInfoVec;
    std::vector<ResInfo> GameResInfoVec;
    std::vector<ResInfo> CmnResInfoVec;
    ResInfo LanResInfo;
    Progress progress_;
    int loaded_ = 0;
    int total_ = 0;
    bool busy_ = false;
    std::vector<ResInfo> queue_;
    std::vector<ResInfo> unload_;
    std::vector<ResInfo> sounds_;
    int soundIndex_ = 0;
    // Bumped by every start and stop: a load still in flight from an earlier queue reports to a
    // generation that is gone and is not counted in the new queue.
    unsigned generation_ = 0;
};
