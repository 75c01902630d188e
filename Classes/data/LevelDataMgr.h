#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/LevelData.h"
#include "engine/base/Singleton.h"

// Level files: reads and parses a level's "level_info" file, merges its level-table row, and
// hands out one cached LevelData per level for the whole run; the level editor saves and deletes
// level files through it. Shipped files live under the resource root; the editor's files go to
// the data folder, which is read first.
//
// A LevelData handed out stays valid while its manager lives, and after its level was deleted in
// the editor or the manager was rebuilt it stays valid while it is the player's current level
// (GameData's, which the board and the level dialogs read) or one of the last few let go.
class LevelDataMgr final {
public:
    static LevelDataMgr* getInstance(bool recreate = false);
    ~LevelDataMgr();

    virtual LevelData* getUsingLevelData() const { return usingLevelData; }
    virtual void setUsingLevelData(LevelData* level) { usingLevelData = level; }
    virtual int getLevelCount() const { return levelCount; }
    virtual void setLevelCount(int count) { levelCount = count; }
    virtual std::string getCurVersion() const { return curVersion; }
    virtual void setCurVersion(std::string version) { curVersion = std::move(version); }
    virtual int getUsingLevelId() const { return usingLevelId; }
    virtual void setUsingLevelId(int id);

    void init();  // loads the level table and the star-chest table

    LevelData* getLevelData(int id, bool challenge);  // never null: a missing file gives the default
    // The level's file: the data folder's (the editor's), else the shipped one; a data-folder file
    // that cannot be read leaves the shipped level in its place. Null when there is no good file.
    std::unique_ptr<LevelData> loadFromLocal(int id, bool challenge);
    LevelData* getLevelDataByDate(int yyyymmdd);  // the day's challenge level; null without an entry
    // Both write the level's file (or remove it, for a level without balls); false when that failed.
    bool setLevelData(int id, const std::vector<std::vector<int>>& map, const std::vector<int>& nexts,
                      int targetType, int nyan, bool challenge);
    bool saveToLocal(int id, bool challenge) { return saveToLocalPB(id, challenge); }
    bool saveToLocalPB(int id, bool challenge);
    bool existLevelData(int id, bool challenge) const;
    bool existSavedLevelData(int id, bool challenge) const;  // a file in the data folder (edited here)
    bool existShippedLevelData(int id, bool challenge) const;
    // Why the level's file in the data folder cannot be read ("it is empty", ...); "" when it can
    // or there is none. The path is the file's, relative to the data folder.
    std::string savedFileProblem(int id, bool challenge, std::string* path = nullptr) const;

    std::string getLevelPath(int id, bool withRoot) const;      // "" for a negative id
    std::string getChallengePath(int id, bool withRoot) const;  // "" for a negative id
    // Parses one level file; null (with a log line, and why in `why`) when the bytes are not a
    // sound level.
    static std::unique_ptr<LevelData> getLevelDataFromPB(const std::string& bytes,
                                                         std::string* why = nullptr);
    // Reads and parses the file at a full path; null with why when it is no sound level file.
    static std::unique_ptr<LevelData> readLevelFile(const std::string& path, std::string& why);

    const std::vector<int>& getLevelTestIds() const { return levelTestIds; }
    static size_t getRetiredLevelCount();  // levels let go but still kept (bounded)

    // Bounds of a sound level file: the board's grid has 300 rows of at most 11 cells.
    static constexpr int kMaxRows = 300;
    static constexpr int kMaxRowCells = 11;
    static constexpr size_t kMaxFileBytes = 1u << 20;

private:
    friend class eng::Singleton<LevelDataMgr>;
    LevelDataMgr();
    void readRemoteTestIds();
    std::string relativeLevelPath(int id) const;              // with the test replacement applied
    std::string findFile(const std::string& relative) const;  // data folder first; "" when absent

    std::vector<int> levelTestIds;           // in the order they were first named
    std::unordered_set<int> levelTestIdSet;  // the same ids, looked up on every level request
    std::string levelTestText;               // the remote value they were last read from
    std::unordered_map<int, std::unique_ptr<LevelData>> levelCache;
    std::unordered_map<int, std::unique_ptr<LevelData>> challengeCache;
    int levelCount = 0;
    std::string curVersion = "1.0.0";
    int usingLevelId = 1;
    LevelData* usingLevelData = nullptr;
};
