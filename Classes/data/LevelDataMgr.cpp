#include "data/LevelDataMgr.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/DataFiles.h"
#include "data/FeatureTables.h"
#include "data/GameData.h"
#include "data/LevelConfigMgr.h"
#include "data/QZUserDefault.h"
#include "data/proto/level_info.pb.h"
#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"
#include "utils/HostServices.h"

namespace {

// Levels that left a cache (deleted in the editor, or cached by a manager that was rebuilt) are
// kept a while, so pointers held by the player's state, the board or an open dialog never
// dangle: always the level the player's state is on, and the last few others. Never destroyed,
// so a manager destroyed at exit can still hand its levels over.
constexpr size_t kKeptRetiredLevels = 8;

std::vector<std::unique_ptr<LevelData>>& retiredLevels() {
    static auto* levels = new std::vector<std::unique_ptr<LevelData>>();
    return *levels;
}

void retire(std::unique_ptr<LevelData> level) {
    auto& retired = retiredLevels();
    retired.push_back(std::move(level));
    const GameData* data = GameData::existingInstance();
    const LevelData* current = data ? data->getLevelData() : nullptr;
    while (retired.size() > kKeptRetiredLevels + 1) {
        auto oldest =
            std::find_if(retired.begin(), retired.end(),
                         [current](const std::unique_ptr<LevelData>& l) { return l.get() != current; });
        retired.erase(oldest);
    }
}

std::string formatPath(const char* pattern, int id) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, id);
    return buf;
}

std::unique_ptr<LevelData> defaultLevel(int id, int targetType) {
    auto level = std::make_unique<LevelData>();
    level->id = id;
    level->targetType = targetType;
    return level;
}

void mergeRow(LevelData& level, const LevelConfig* row) {
    // Without a row the level keeps the table's built-in values.
    const LevelConfig fallback;
    const LevelConfig& r = row ? *row : fallback;
    level.bg = r.bg;
    level.course = r.course;
    level.bubbles = r.bubbles;
    level.logic = r.logic;
    level.stages.push_back({0, r.reward0, r.num0});
    level.stages.push_back({r.score1, r.reward1, r.num1});
    level.stages.push_back({r.score2, r.reward2, r.num2});
    level.stages.push_back({r.score3, r.reward3, r.num3});
}

}  // namespace

LevelDataMgr* LevelDataMgr::getInstance(bool recreate) {
    return recreate ? eng::Singleton<LevelDataMgr>::rebuild() : eng::Singleton<LevelDataMgr>::get();
}

size_t LevelDataMgr::getRetiredLevelCount() {
    return retiredLevels().size();
}

LevelDataMgr::LevelDataMgr() {
    levelCount = QZUserDefault::getInstance()->getIntegerForKey("level_count", 0);
    usingLevelId = QZUserDefault::getInstance()->getIntegerForKey("using_level_id", 1);
}

LevelDataMgr::~LevelDataMgr() {
    for (auto& [id, level] : levelCache) retire(std::move(level));
    for (auto& [id, level] : challengeCache) retire(std::move(level));
}

void LevelDataMgr::setUsingLevelId(int id) {
    if (id == usingLevelId) return;
    usingLevelId = id;
    QZUserDefault::getInstance()->setIntegerForKey("using_level_id", id);
}

void LevelDataMgr::init() {
    LevelConfigMgr::getInstance(false)->init(nullptr);
    init_star_chest_table();
}

std::string LevelDataMgr::findFile(const std::string& relative) const {
    auto* files = eng::FileUtils::getInstance();
    std::string saved = savedFilePath(relative);
    if (files->isFileExist(saved)) return saved;
    std::string shipped = resourceFilePath(relative);
    if (files->isFileExist(shipped)) return shipped;
    return std::string();
}

std::string LevelDataMgr::relativeLevelPath(int id) const {
    std::string normal = formatPath("db/levels/level%05d.pb", id);
    if (levelTestIdSet.count(id) == 0) return normal;
    // A test replacement stands in only for a level that has a normal file, and only when the
    // replacement itself exists: a remote id without a test file must not empty a shipped level.
    std::string test = formatPath("db/level_test/level%05d.pb", id);
    if (findFile(normal).empty() || findFile(test).empty()) return normal;
    return test;
}

std::string LevelDataMgr::getLevelPath(int id, bool withRoot) const {
    if (id < 0) return std::string();
    std::string relative = relativeLevelPath(id);
    return withRoot ? resourceFilePath(relative) : relative;
}

std::string LevelDataMgr::getChallengePath(int id, bool withRoot) const {
    if (id < 0) return std::string();
    std::string relative = formatPath("db/challenge/level%05d.pb", id);
    return withRoot ? resourceFilePath(relative) : relative;
}

bool LevelDataMgr::existLevelData(int id, bool challenge) const {
    std::string relative = challenge ? getChallengePath(id, false) : getLevelPath(id, false);
    return !relative.empty() && !findFile(relative).empty();
}

bool LevelDataMgr::existSavedLevelData(int id, bool challenge) const {
    std::string relative = challenge ? getChallengePath(id, false) : getLevelPath(id, false);
    return !relative.empty() && eng::FileUtils::getInstance()->isFileExist(savedFilePath(relative));
}

bool LevelDataMgr::existShippedLevelData(int id, bool challenge) const {
    std::string relative = challenge ? getChallengePath(id, false) : getLevelPath(id, false);
    return !relative.empty() && eng::FileUtils::getInstance()->isFileExist(resourceFilePath(relative));
}

std::string LevelDataMgr::savedFileProblem(int id, bool challenge, std::string* path) const {
    std::string relative = challenge ? getChallengePath(id, false) : getLevelPath(id, false);
    if (path) *path = relative;
    if (relative.empty()) return std::string();
    const std::string saved = savedFilePath(relative);
    if (!eng::FileUtils::getInstance()->isFileExist(saved)) return std::string();
    std::string why;
    readLevelFile(saved, why);
    return why;
}

void LevelDataMgr::readRemoteTestIds() {
    std::string list = HostServices::get()->getRemoteString("level_test");
    // Asked on every request, since the remote value may arrive or change during the run; a text
    // already read adds nothing new, so it is split only when it changes.
    if (list.empty() || list == levelTestText) return;
    levelTestText = list;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        // The piece's leading decimal digits; 0 when it has none.
        long id = 0;
        for (size_t i = start; i < comma && list[i] >= '0' && list[i] <= '9'; ++i) {
            id = id * 10 + (list[i] - '0');
            if (id > 99999) break;  // level ids have at most five digits
        }
        // An id already known is not added again, so the list stays as long as the ids it names.
        if (levelTestIdSet.insert(static_cast<int>(id)).second) levelTestIds.push_back(static_cast<int>(id));
        start = comma + 1;
    }
}

LevelData* LevelDataMgr::getLevelData(int id, bool challenge) {
    auto& cache = challenge ? challengeCache : levelCache;
    if (!challenge) readRemoteTestIds();
    auto it = cache.find(id);
    if (it != cache.end()) return it->second.get();
    auto level = loadFromLocal(id, challenge);
    if (!level) {
        // Logged once: the default level is cached like any other.
        eng::log("no level file for %s level %d; using the default level", challenge ? "challenge" : "normal",
                 id);
        level = defaultLevel(id, challenge ? LEVEL_TARGET_COINS : LEVEL_TARGET_CLEAR);
    }
    level->id = id;
    LevelData* raw = level.get();
    cache[id] = std::move(level);
    return raw;
}

std::unique_ptr<LevelData> LevelDataMgr::loadFromLocal(int id, bool challenge) {
    std::string relative = challenge ? getChallengePath(id, false) : getLevelPath(id, false);
    if (relative.empty()) return nullptr;
    auto* files = eng::FileUtils::getInstance();
    std::string why;
    std::unique_ptr<LevelData> level;
    const std::string saved = savedFilePath(relative);
    const std::string shipped = resourceFilePath(relative);
    if (files->isFileExist(saved)) {
        level = readLevelFile(saved, why);
        // An edited file that cannot be read does not hide the level the game ships.
        if (!level)
            eng::log("level file %s in the data folder cannot be read: %s; %s", relative.c_str(), why.c_str(),
                     files->isFileExist(shipped) ? "the shipped level is used" : "no level is shipped there");
    }
    if (!level && files->isFileExist(shipped)) {
        level = readLevelFile(shipped, why);
        if (!level)
            eng::log("level file %s cannot be read: %s; using the default level", shipped.c_str(),
                     why.c_str());
    }
    if (!level) return nullptr;
    if (!challenge) mergeRow(*level, LevelConfigMgr::getInstance(false)->getLevelConfig(id));
    return level;
}

std::unique_ptr<LevelData> LevelDataMgr::readLevelFile(const std::string& path, std::string& why) {
    // A file too large for a level is refused before it is read.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxFileBytes) {
        why = "it is " + std::to_string(size) + " bytes, more than a level file holds";
        return nullptr;
    }
    eng::Data data = eng::FileUtils::getInstance()->getDataFromFile(path);
    if (data.getSize() == 0) {
        why = "it is empty";
        return nullptr;
    }
    return getLevelDataFromPB(data.asString(), &why);
}

std::unique_ptr<LevelData> LevelDataMgr::getLevelDataFromPB(const std::string& bytes, std::string* why) {
    auto refuse = [why](const std::string& reason) {
        eng::log("level file refused: %s", reason.c_str());
        if (why) *why = reason;
        return nullptr;
    };
    bubble::level_info info;
    if (!info.ParseFromString(bytes)) return refuse("it is not a level file (cut short or damaged)");
    // Fields this format never had (or of the wrong wire type) are kept by protobuf as unknown
    // fields; they mean the bytes are not a level file.
    auto noUnknown = [](const google::protobuf::Message& m) {
        return m.GetReflection()->GetUnknownFields(m).empty();
    };
    bool clean = noUnknown(info) && noUnknown(info.map()) && noUnknown(info.nexts());
    for (const auto& row : info.map().vec()) clean = clean && noUnknown(row);
    if (!clean) return refuse("it holds data that is not part of a level");
    if (info.map().vec_size() > kMaxRows)
        return refuse("it has " + std::to_string(info.map().vec_size()) + " rows, more than the board's " +
                      std::to_string(kMaxRows));
    auto level = std::make_unique<LevelData>();
    level->id = info.id();
    level->targetType = info.targettype();
    level->nyan = info.nyan();
    level->map.reserve(info.map().vec_size());
    for (const auto& row : info.map().vec()) {
        if (row.kind_size() > kMaxRowCells)
            return refuse("it has a row of " + std::to_string(row.kind_size()) +
                          " cells, more than the board's " + std::to_string(kMaxRowCells));
        level->map.emplace_back(row.kind().begin(), row.kind().end());
    }
    level->nexts.assign(info.nexts().kind().begin(), info.nexts().kind().end());
    return level;
}

LevelData* LevelDataMgr::getLevelDataByDate(int yyyymmdd) {
    ChallengeDay entry;
    if (!challenge_day_of(yyyymmdd, entry)) return nullptr;
    LevelData* level = getLevelData(entry.id, true);
    level->bg = entry.bg;
    level->bubbles = entry.bubbles;
    level->logic = entry.logic;
    return level;
}

bool LevelDataMgr::setLevelData(int id, const std::vector<std::vector<int>>& map,
                                const std::vector<int>& nexts, int targetType, int nyan, bool challenge) {
    LevelData* level = getLevelData(id, challenge);
    level->id = id;
    level->map = map;
    level->nexts = nexts;
    level->targetType = targetType;
    level->nyan = nyan;
    return saveToLocalPB(id, challenge);
}

bool LevelDataMgr::saveToLocalPB(int id, bool challenge) {
    std::string relative = challenge ? getChallengePath(id, false) : getLevelPath(id, false);
    if (relative.empty()) return false;
    LevelData* level = getLevelData(id, challenge);
    // The editor's files live in the data folder; the shipped asset tree is never written.
    std::string path = savedFilePath(relative);
    auto* files = eng::FileUtils::getInstance();

    if (level->map.empty() && level->nexts.empty()) {
        bool removed = !files->isFileExist(path) || files->removeFile(path);
        auto& cache = challenge ? challengeCache : levelCache;
        auto it = cache.find(id);
        if (it != cache.end()) {
            retire(std::move(it->second));
            cache.erase(it);
        }
        return removed;
    }

    bubble::level_info info;
    info.set_id(id);
    info.set_targettype(level->targetType);
    info.set_nyan(level->nyan);
    for (const auto& row : level->map) {
        auto* vec = info.mutable_map()->add_vec();
        for (int kind : row) vec->add_kind(kind);
    }
    for (int kind : level->nexts) info.mutable_nexts()->add_kind(kind);
    std::string bytes = info.SerializeAsString();
    if (!files->writeDataToFile(eng::Data(bytes.data(), bytes.size()), path)) {
        eng::log("could not write level file %s", path.c_str());
        return false;
    }
    return true;
}
