/*
 * Keeps each daily counter as a live and a saved copy, turns the table into task lists and works
 * out which tasks make up today's list. Notifications and booster calls advance the live counters;
 * saveDailyRecords and commitCounter carry them into saved_ and the user store, then
 * refreshTaskStates compares them with the targets and posts the update. The table must be parsed
 * before checkAndUpdateTasks runs, because both the daily pick and the restart path look tasks up
 * in the parsed lists. A claim changes the task, its six saved bits and its counter together.
 */
#include "feature/dailytasks/DailyTasksMgr.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Random.h"
#include "game/balls/BallClearedInfo.h"
#include "game/balls/BaseBall.h"
#include "sdk/UtilsDelegate.h"
#include "utils/Global_Func.h"

namespace {

const char* const kTable = "db/DailyTasksConfig.json";

// The saved key of each counter, by type.
const char* savedKey(int type) {
    // The macro expands to one string per counter, placed by position, so its rows must stay in
    // type order: type 2 reads "mLocalDailyClearRedCnt". Index 0 is a filler because types start
    // at 1. Renaming a counter also renames its key, and the stored count would no longer be
    // found.
    static const char* const keys[kDailyTaskTypeCount + 1] = {nullptr,
#define DAILY_TASK_KEY(name, type) "mLocalDaily" #name "Cnt",
                                                              DAILY_TASK_COUNTERS(DAILY_TASK_KEY)
#undef DAILY_TASK_KEY
    };
    return type >= 1 && type <= kDailyTaskTypeCount ? keys[type] : nullptr;
}

// A missing or non-integer field reads as 0. For id, taskType and targetNum that fails the row
// checks in parseConfigs, while a row without Group counts as a beginner task.
int intMember(const rapidjson::Value& row, const char* name) {
    auto it = row.FindMember(name);
    return it != row.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

std::string stringMember(const rapidjson::Value& row, const char* name, const char* fallback) {
    auto it = row.FindMember(name);
    return it != row.MemberEnd() && it->value.IsString() ? it->value.GetString() : fallback;
}

// Slot 1 sits in the lowest six bits and slot 5 in bits 24 to 29, so five slots take 30 bits and
// the packed int never turns negative.
int slotBits(int state, int slot) {
    return (state >> (6 * (slot - 1))) & 0x3f;
}

}  // namespace

DailyTasksMgr::~DailyTasksMgr() {
    // The observers' lambdas capture this, so they have to go before the object does; ballCounter_
    // is the one target they were all registered under.
    eng::NotificationCenter::getInstance()->removeAllObservers(&ballCounter_);
}

DailyTasksMgr* DailyTasksMgr::getInstance(bool recreate) {
    return recreate ? eng::Singleton<DailyTasksMgr>::rebuild() : eng::Singleton<DailyTasksMgr>::get();
}

DailyTasksMgr::DailyTasksMgr() {
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        &ballCounter_,
        [this](eng::Ref* payload) {
            if (auto* ball = dynamic_cast<BallClearedInfo*>(payload))
                countClearedBall(ball->kindType, ball->colour);
        },
        "game_ball_cleared");
    nc->addObserver(
        &ballCounter_, [this](eng::Ref*) { countDroppedBall(); }, "game_ball_dropped");
    nc->addObserver(
        &ballCounter_, [this](eng::Ref*) { addOneRecord(DAILY_TASK_SAVE_LOONG); }, "game_loong_saved");
    nc->addObserver(
        &ballCounter_, [this](eng::Ref*) { addOneRecord(DAILY_TASK_BOUNCE); }, "game_shot_bounced");
    auto* store = QZUserDefault::getInstance();
    // Live counters start from their saved copies, so counts that were not yet saved when the app
    // closed are gone after a restart. The task list itself stays empty until the table is parsed.
    for (int type = 1; type <= kDailyTaskTypeCount; ++type) {
        saved_[type] = store->getIntegerForKey(savedKey(type), 0);
        *liveCounter(type) = saved_[type];
    }
    dailyYDay_ = store->getIntegerForKey("mDailyYDay", 0);
    taskState_ = store->getIntegerForKey("mDailyTaskState", 0);
    boxEarnState_ = store->getBoolForKey("mDailyBoxEarnState", false);
    tipState_ = store->getBoolForKey("mDailyTaskTipState", false);
}

void DailyTasksMgr::loadLocalConfigs(const std::function<void()>& callback) {
    // While this is false refreshTaskStates still updates the states but posts nothing, so
    // listeners are not called before the load callback has run.
    loaded_ = false;
    loadCallback_ = callback;
    asyn_load_string(kTable, [this](const std::string& text) {
        tableText_ = text;
        parseConfigs(text);
        // parseConfigs has just emptied curTasks_, so this call either picks a new day's list or
        // rebuilds the current one from taskState_.
        checkAndUpdateTasks();
        if (loadCallback_) loadCallback_();
        loaded_ = true;
    });
}

void DailyTasksMgr::parseConfigs(const std::string& text) {
    // allTasks_ owns the task objects and the other task lists hold plain pointers into it, so
    // they are all emptied together. A table that fails to parse therefore leaves no tasks instead
    // of old ones.
    allTasks_.clear();
    beginnerTasks_.clear();
    for (auto& list : slotTasks_) list.clear();
    curTasks_.clear();
    boxRewards_.clear();

    rapidjson::Document doc;
    std::string error = "not a JSON array";
    if (!eng::parseJson(doc, text, &error) || !doc.IsArray()) {
        eng::log("%s: %s, no daily tasks", kTable, error.c_str());
        return;
    }
    int rowIndex = -1;
    for (const auto& row : doc.GetArray()) {
        ++rowIndex;
        if (!row.IsObject()) continue;
        const int group = intMember(row, "Group");
        // Box rows must leave the loop here, since the group check further down accepts only 0 to
        // 5.
        if (group == 6 || group == 7) {
            boxRewards_ =
                readRewardPairs(row, "reward%d", "num%d", true);  // the final box: the last such row wins
            continue;
        }
        const int id = intMember(row, "id");
        const int type = intMember(row, "taskType");
        const int target = intMember(row, "targetNum");
        // Rows the saved day's list could not bring back as themselves, or that could never be
        // finished, are refused here rather than truncated into other tasks.
        const char* problem = nullptr;
        // The id alone tells the lists apart after a restart: 1 to 5 are beginner tasks, 6 to 31
        // slot tasks, and 31 is the largest that fits the five id bits. An id of 37 would be saved
        // as 37 & 31 = 5 and come back as a beginner task.
        if (group < 0 || group > kSlots)
            problem = "group outside 0..7";
        else if (group == 0 && id != static_cast<int>(beginnerTasks_.size()) + 1)
            problem = "beginner tasks need the ids 1 to 5 in file order";
        else if (group > 0 && (id < 6 || id > 31))
            problem = "slot task ids lie between 6 and 31";
        else if (type < 1 || type > kDailyTaskTypeCount)
            problem = "taskType outside 1..19";
        else if (target < 1 || target > DailyTasksConfig::kMaxTarget)
            problem = "targetNum outside 1..32767";
        else if (group > 0) {
            // The restart path adds every task of the slot whose id matches, so a repeated id
            // would put two tasks in one slot. The same id in different slots is fine, as the bit
            // position names the slot.
            for (DailyTasksConfig* other : slotTasks_[group - 1])
                if (other->getId() == id) problem = "an id twice in one slot";
        }
        if (problem) {
            eng::log("%s: row %d dropped (%s)", kTable, rowIndex, problem);
            continue;
        }
        auto task = std::make_unique<DailyTasksConfig>();
        task->setState(DailyTasksConfig::kOngoing);
        task->setGroup(group);
        task->setId(id);
        task->setTaskType(type);
        task->setTargetNum(target);
        task->rewards = readRewardPairs(row, "reward%d", "num%d", true);
        task->icon = stringMember(row, "icon", "undefine");
        task->taskDescribe = stringMember(row, "taskDescribe", "undefine");
        if (group == 0) {
            // A sixth beginner row with id 6 passes the id check above, so it is stopped here; the
            // task is freed because allTasks_ has not taken it yet.
            if (beginnerTasks_.size() >= static_cast<size_t>(kSlots)) continue;
            beginnerTasks_.push_back(task.get());
        } else {
            slotTasks_[group - 1].push_back(task.get());
        }
        allTasks_.push_back(std::move(task));
    }
    if (beginnerTasks_.size() < static_cast<size_t>(kSlots))
        eng::log("%s: %zu beginner tasks, five are needed", kTable, beginnerTasks_.size());
    for (int s = 1; s <= kSlots; ++s)
        if (slotTasks_[s - 1].empty()) eng::log("%s: no task for slot %d", kTable, s);
}

const std::vector<DailyTasksConfig*>& DailyTasksMgr::getSlotTasks(int slot) const {
    static const std::vector<DailyTasksConfig*> none;
    return slot >= 1 && slot <= kSlots ? slotTasks_[slot - 1] : none;
}

void DailyTasksMgr::setDailyTaskTipState(bool v) {
    // An unchanged value returns before the store is touched, as in the setters below.
    if (tipState_ == v) return;
    tipState_ = v;
    QZUserDefault::getInstance()->setBoolForKey("mDailyTaskTipState", v);
}

void DailyTasksMgr::setDailyYDay(int v) {
    if (dailyYDay_ == v) return;
    dailyYDay_ = v;
    QZUserDefault::getInstance()->setIntegerForKey("mDailyYDay", v);
}

void DailyTasksMgr::setDailyTaskState(int v) {
    if (taskState_ == v) return;
    taskState_ = v;
    QZUserDefault::getInstance()->setIntegerForKey("mDailyTaskState", v);
}

void DailyTasksMgr::setDailyBoxEarnState(bool v) {
    if (boxEarnState_ == v) return;
    boxEarnState_ = v;
    QZUserDefault::getInstance()->setBoolForKey("mDailyBoxEarnState", v);
    // Opening the box changes what getCanEarnRewardCnt returns, so listeners have to hear of it.
    refreshTaskStates();
}

int DailyTasksMgr::packTaskState(const std::vector<DailyTasksConfig*>& tasks) {
    uint32_t state = 0;
    for (DailyTasksConfig* task : tasks) {
        const int slot = task->getGroup();
        // Group 0 has no slot bits, which is why beginner tasks are given their slot as group
        // before packing. Id 9, claimed, in slot 2 becomes (9 << 1) | 1 = 19, shifted by 6 to
        // 1216; slotBits(1216, 2) gives 19 back.
        if (slot < 1 || slot > kSlots) continue;
        const uint32_t bits = (static_cast<uint32_t>(task->getId() & 0x1f) << 1) |
                              (task->getState() == DailyTasksConfig::kClaimed ? 1u : 0u);
        state |= bits << (6 * (slot - 1));
    }
    return static_cast<int>(state);
}

void DailyTasksMgr::checkAndUpdateTasks() {
    const int today = localDayNumber();
    if (today != dailyYDay_) {
        // The day is stored first because the resets below can post notifications: a listener that
        // calls back into this method then finds the day current and starts no second pick.
        setDailyYDay(today);
        // Counters go to 0 before the new tasks are compared with them; otherwise yesterday's
        // counts could make today's tasks claimable at once.
        clearDailyRecords();
        setDailyBoxEarnState(false);
        setDailyTaskTipState(false);
        for (DailyTasksConfig* task : beginnerTasks_) task->setState(DailyTasksConfig::kOngoing);
        for (auto& list : slotTasks_)
            for (DailyTasksConfig* task : list) task->setState(DailyTasksConfig::kOngoing);
        curTasks_.clear();

        const bool beginner = GameData::getInstance(false)->getBestNewLevelId() < kBeginnerBelowLevel;
        int ids[kSlots] = {};
        for (int s = 1; s <= kSlots; ++s) {
            DailyTasksConfig* pick = nullptr;
            if (beginner) {
                if (beginnerTasks_.size() >= static_cast<size_t>(s)) {
                    pick = beginnerTasks_[static_cast<size_t>(s - 1)];
                    // Beginner ids run from 1 to 5 in list order, so the id is also the slot
                    // number.
                    pick->setGroup(pick->getId() & 0x7);
                }
            } else if (!slotTasks_[s - 1].empty()) {
                const auto& list = slotTasks_[s - 1];
                // The pick is drawn from this slot's own list, with size - 1 as the highest index.
                pick = list[static_cast<size_t>(eng::random_int(0, static_cast<int>(list.size()) - 1))];
            }
            // A table without a task for this slot leaves the slot empty for the day.
            if (!pick) continue;
            // A slot left empty keeps id 0 here, which goes into the event, and six zero bits in
            // the packed state.
            ids[s - 1] = pick->getId();
            curTasks_.push_back(pick);
        }
        setDailyTaskState(packTaskState(curTasks_));
        refreshTaskStates();
        UtilsDelegate::getInstance()->logEventNameIIIII("task_refresh", "task1", ids[0], "task2", ids[1],
                                                        "task3", ids[2], "task4", ids[3], "task5", ids[4]);
        return;
    }
    // A filled list needs no work, which keeps the repeated calls from DailyTasksUI::tick cheap. A
    // state of 0 means that no task was saved for the day.
    if (!curTasks_.empty() || taskState_ == 0) return;
    // The first check after a restart: the saved list names each slot's task and whether it was
    // claimed.
    for (int s = 1; s <= kSlots; ++s) {
        const int bits = slotBits(taskState_, s);
        const int id = bits >> 1;
        const bool claimed = bits & 1;
        // An empty slot has id 0 and so searches the beginner list, where no id is below 1, and
        // adds nothing.
        const bool fromSlot = id > kSlots;
        for (DailyTasksConfig* task : fromSlot ? slotTasks_[s - 1] : beginnerTasks_) {
            if (task->getId() != id) continue;
            if (!fromSlot) task->setGroup(s);
            task->setState(claimed ? DailyTasksConfig::kClaimed : DailyTasksConfig::kOngoing);
            curTasks_.push_back(task);
        }
    }
    refreshTaskStates();
}

void DailyTasksMgr::refreshTaskStates() {
    if (GameData::getInstance(false)->getBestNewLevelId() < kTasksFromLevel) return;
    for (DailyTasksConfig* task : curTasks_) {
        // States only move forward here: a claimable task stays claimable even if its counter is
        // rolled back later, and a claimed one is not touched.
        if (task->getState() == DailyTasksConfig::kOngoing &&
            getTaskFinishCnt(task->getTaskType()) >= task->getTargetNum())
            task->setState(DailyTasksConfig::kClaimable);
    }
    // Posted after the loop has ended, so a listener may reorder curTasks_ without disturbing the
    // iteration.
    if (loaded_) eng::NotificationCenter::getInstance()->postNotification("noti_dailytasks_status_update");
}

void DailyTasksMgr::sortCurDailyTasks() {
    // Reordering does not affect the saved state, because the slot is read from each task's group
    // and not from its position.
    std::stable_sort(curTasks_.begin(), curTasks_.end(), [](DailyTasksConfig* a, DailyTasksConfig* b) {
        if (a->getState() != b->getState()) return a->getState() < b->getState();
        if (a->getGroup() != b->getGroup()) return a->getGroup() < b->getGroup();
        return a->getId() < b->getId();
    });
}

int* DailyTasksMgr::liveCounter(int type) {
    // The macro writes one case per counter, so a new row in DAILY_TASK_COUNTERS is reachable here
    // without further edits.
    switch (type) {
#define DAILY_TASK_CASE(name, type) \
    case type:                      \
        return &mDaily##name##Cnt;
        DAILY_TASK_COUNTERS(DAILY_TASK_CASE)
#undef DAILY_TASK_CASE
        default:
            return nullptr;
    }
}

int DailyTasksMgr::savedCounter(int type) const {
    return type >= 1 && type <= kDailyTaskTypeCount ? saved_[type] : 0;
}

int DailyTasksMgr::getTaskFinishCnt(int type) const {
    int* counter = const_cast<DailyTasksMgr*>(this)->liveCounter(type);
    return counter ? *counter : 0;
}

int DailyTasksMgr::getClaimedCnt() const {
    return static_cast<int>(std::count_if(curTasks_.begin(), curTasks_.end(), [](DailyTasksConfig* t) {
        return t->getState() == DailyTasksConfig::kClaimed;
    }));
}

int DailyTasksMgr::getCanEarnRewardCnt() const {
    // Without this check an empty list would count as fully claimed (0 of 0) and offer the box.
    // Comparing with the list size lets the box open on a day with only four tasks once those four
    // are claimed.
    if (curTasks_.empty()) return 0;
    const int claimed = getClaimedCnt();
    if (claimed == static_cast<int>(curTasks_.size())) return boxEarnState_ ? 0 : 1;
    return static_cast<int>(std::count_if(curTasks_.begin(), curTasks_.end(), [](DailyTasksConfig* t) {
        return t->getState() == DailyTasksConfig::kClaimable;
    }));
}

void DailyTasksMgr::earnRewardsFinished(DailyTasksConfig* task) {
    if (!task) return;
    task->setState(DailyTasksConfig::kClaimed);
    const int slot = task->getGroup();
    if (slot >= 1 && slot <= kSlots) {
        const int shift = 6 * (slot - 1);
        // Only this slot's six bits are replaced: for slot 2 the shift is 6, so bits 6 to 11 are
        // cleared and rewritten while the other slots keep theirs.
        uint32_t state = static_cast<uint32_t>(taskState_) & ~(0x3fu << shift);
        state |= ((static_cast<uint32_t>(task->getId() & 0x1f) << 1) | 1u) << shift;
        setDailyTaskState(static_cast<int>(state));
    }
    // A claimed task's counter reaches its target (a task finished by an ad jumps there), but a
    // counter already past it keeps its count: another of the day's tasks may read the same one.
    if (int* counter = liveCounter(task->getTaskType())) *counter = std::max(*counter, task->getTargetNum());
    // The refresh inside may turn another task claimable: if an ad lifts a shared counter from 20
    // to 50, a second task on it with target 30 is now finished too.
    saveDailyRecords();
}

int DailyTasksMgr::increment() const {
    return QZUserDefault::getInstance()->getBoolForKey("debug_mode", false) ? 10 : 1;
}

void DailyTasksMgr::addOneRecord(int& counter) {
    // Daily-challenge levels (goal 3, hit the coins) count for no daily task.
    ::LevelData* level = GameData::getInstance(false)->getLevelData();
    // With no level data the count still goes ahead. Only the live counter moves here; saving is
    // left to the callers.
    if (level && level->targetType == LEVEL_TARGET_COINS) return;
    counter += increment();
}

void DailyTasksMgr::addOneRecord(DailyTaskType type) {
    if (int* counter = liveCounter(type)) addOneRecord(*counter);
}

void DailyTasksMgr::addUseProp(int type) {
    // The type must lie in 1 to 19, since the pointer is used without a null check; the callers
    // below pass fixed types.
    addOneRecord(*liveCounter(type));
    commitCounter(type);
}

void DailyTasksMgr::commitCounter(int type) {
    const int live = *liveCounter(type);
    // In a coins level the counter did not move, so nothing is written and no refresh follows.
    if (live == saved_[type]) return;
    saved_[type] = live;
    QZUserDefault::getInstance()->setIntegerForKey(savedKey(type), live);
    refreshTaskStates();
}

void DailyTasksMgr::addDailyUsePropBlackCnt() {
    addUseProp(DAILY_TASK_USE_PROP_BLACK);
}
void DailyTasksMgr::addDailyUsePropLaserCnt() {
    addUseProp(DAILY_TASK_USE_PROP_LASER);
}
void DailyTasksMgr::addDailyUsePropBombCnt() {
    addUseProp(DAILY_TASK_USE_PROP_BOMB);
}
void DailyTasksMgr::addDailyUsePropLightCnt() {
    addUseProp(DAILY_TASK_USE_PROP_LIGHT);
}

void DailyTasksMgr::countClearedBall(int kindType, int colour) {
    switch (kindType) {
        case BaseBall::KIND_COLOR:
            // A red ball moves two counters, the overall one and the red one. The other kinds
            // below move only their own and do not add to the overall count.
            addOneRecord(DAILY_TASK_CLEAR_ALL);
            // Only four colours have a task of their own.
            switch (colour) {
                case COLOR_RED:
                    addOneRecord(DAILY_TASK_CLEAR_RED);
                    break;
                case COLOR_BLUE:
                    addOneRecord(DAILY_TASK_CLEAR_BLUE);
                    break;
                case COLOR_YELLOW:
                    addOneRecord(DAILY_TASK_CLEAR_YELLOW);
                    break;
                case COLOR_GREEN:
                    addOneRecord(DAILY_TASK_CLEAR_GREEN);
                    break;
                default:
                    break;
            }
            break;
        case BaseBall::KIND_LIGHTNING:
            addOneRecord(DAILY_TASK_CLEAR_LIGHT);
            break;
        case BaseBall::KIND_BOMB:
            addOneRecord(DAILY_TASK_CLEAR_BOMB);
            break;
        case BaseBall::KIND_WOOD:
            addOneRecord(DAILY_TASK_CLEAR_WOOD);
            break;
        case BaseBall::KIND_SPRITE:
            addOneRecord(DAILY_TASK_CLEAR_SPRITE);
            break;
        case BaseBall::KIND_ENERGY:
            addOneRecord(DAILY_TASK_CLEAR_ENERGY);
            break;
        case BaseBall::KIND_ALPHA:
            addOneRecord(DAILY_TASK_CLEAR_AIR);
            break;
        // A booster ball cleared is a booster used: counted and saved at once.
        case BaseBall::KIND_PROP_BOMB:
            addDailyUsePropBombCnt();
            break;
        case BaseBall::KIND_PROP_LIGHTNING:
            addDailyUsePropLightCnt();
            break;
        case BaseBall::KIND_PROP_CLEAR_COLOR:
            addDailyUsePropBlackCnt();
            break;
        case BaseBall::KIND_PROP_LASER:
            addDailyUsePropLaserCnt();
            break;
        default:
            break;
    }
}

void DailyTasksMgr::countDroppedBall() {
    addOneRecord(DAILY_TASK_DROP_ALL);
}

void DailyTasksMgr::clearDailyRecords() {
    for (int type = 1; type <= kDailyTaskTypeCount; ++type) *liveCounter(type) = 0;
    saveDailyRecords();
}

void DailyTasksMgr::saveDailyRecords() {
    for (int type = 1; type <= kDailyTaskTypeCount; ++type) {
        const int live = *liveCounter(type);
        // saved_ mirrors the store, so only counters that changed are written, and one refresh at
        // the end serves them all.
        if (live == saved_[type]) continue;
        saved_[type] = live;
        QZUserDefault::getInstance()->setIntegerForKey(savedKey(type), live);
    }
    refreshTaskStates();
}

void DailyTasksMgr::restoreDailyRecords() {
    // A counter saved at 12 that reached 20 in a lost level returns to 12, while booster uses
    // stay, as commitCounter already put them in saved_. The save that follows finds nothing to
    // write and serves for its refresh.
    for (int type = 1; type <= kDailyTaskTypeCount; ++type) *liveCounter(type) = saved_[type];
    saveDailyRecords();
}
