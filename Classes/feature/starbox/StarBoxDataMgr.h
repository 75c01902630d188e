#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Singleton.h"
#include "feature/starbox/StarBoxData.h"

// The chain of star chests: the table "db/StarBonus.json", the progress arithmetic, the count of
// full chests waiting to be opened (for the map's dialog queue) and the saved flag that a
// chest-opening dialog has been shown once.
class StarBoxDataMgr final {
public:
    // false: the existing one (built on first use); true: a new one, which reads its saved flag.
    static StarBoxDataMgr* getInstance(bool recreate = false);
    virtual ~StarBoxDataMgr() = default;

    void init(const std::function<void()>& callback);  // reads the table, then runs `callback` when set
    void initWithData(const std::string& text);

    std::vector<StarBoxData> getStarBoxDatas() const { return boxes; }
    StarBoxData getStarBoxData(int id) const;  // an empty chest (id 0) when no chest has the id

    // The progress for `counted` stars against the saved stars spent and last opened chest.
    StarBoxProgress computeProgress(int counted) const;
    // The stars to count from the saved state: those won less those still flying to the chest.
    static int savedStarCount();

    virtual int getCanEarnRewardCnt() const { return canEarnRewardCnt; }
    virtual void setCanEarnRewardCnt(int n) { canEarnRewardCnt = n; }
    virtual bool getUnlockStarBoxState() const { return unlockStarBoxState; }
    virtual void setUnlockStarBoxState(bool v);

private:
    friend class eng::Singleton<StarBoxDataMgr>;
    StarBoxDataMgr();

    std::vector<StarBoxData> boxes;  // in file order
    int canEarnRewardCnt = 0;
    bool unlockStarBoxState = false;
};
