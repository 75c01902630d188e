/*
 * Tests the manager of the daily tasks, from reading its table to drawing the day's five tasks,
 * counting play and claiming. Most tests set the best level, build a manager with load(), move
 * counters directly or by posted game events, then compare ids, states, stored values and
 * analytics. Counters exist twice, live and saved: saveDailyRecords keeps the live ones and
 * updates the task states, while restoreDailyRecords goes back to the saved ones. The day's list
 * is stored as one packed integer, which sets the limits on ids that the table tests check. Moving
 * now_ by a day makes the next update draw new tasks.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DailyFixture.h"
#include "data/LevelData.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Random.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "game/balls/BallClearedInfo.h"
#include "game/balls/BaseBall.h"

namespace {

// Five beginner tasks, two candidates per slot, and the final box.
const char* const kTable = R"([
  {"id": 1, "Group": 0, "taskType": 1, "targetNum": 10, "reward1": 1, "num1": 50},
  {"id": 2, "Group": 0, "taskType": 2, "targetNum": 5, "reward1": 1, "num1": 50},
  {"id": 3, "Group": 0, "taskType": 9, "targetNum": 5, "reward1": 104, "num1": 1},
  {"id": 4, "Group": 0, "taskType": 8, "targetNum": 2, "reward1": 1, "num1": 80},
  {"id": 5, "Group": 0, "taskType": 12, "targetNum": 1, "reward1": 101, "num1": 1},
  {"id": 6, "Group": 1, "taskType": 1, "targetNum": 20, "reward1": 1, "num1": 60},
  {"id": 7, "Group": 1, "taskType": 1, "targetNum": 30, "reward1": 1, "num1": 90},
  {"id": 12, "Group": 2, "taskType": 3, "targetNum": 10, "reward1": 1, "num1": 60},
  {"id": 13, "Group": 2, "taskType": 1, "targetNum": 15, "reward1": 1, "num1": 60},
  {"id": 18, "Group": 3, "taskType": 8, "targetNum": 3, "reward1": 102, "num1": 1},
  {"id": 19, "Group": 3, "taskType": 9, "targetNum": 8, "reward1": 104, "num1": 1},
  {"id": 24, "Group": 4, "taskType": 11, "targetNum": 1, "reward1": 1, "num1": 100},
  {"id": 25, "Group": 4, "taskType": 12, "targetNum": 1, "reward1": 1, "num1": 100},
  {"id": 30, "Group": 5, "taskType": 14, "targetNum": 3, "reward1": 107, "num1": 1},
  {"id": 31, "Group": 5, "taskType": 15, "targetNum": 4, "reward1": 1, "num1": 120},
  {"id": 98, "Group": 6, "reward1": 1, "num1": 100},
  {"id": 99, "Group": 7, "reward1": 1, "num1": 300, "reward2": 104, "num2": 2}
])";

// Call setBestLevel before load(), as the level decides between the beginner tasks and a draw from
// the slot lists. The store outlives a rebuilt manager, so a second load() on the same day finds
// the first one's tasks and counts.
class DailyTasks : public DailyFixture {
protected:
    // A fresh manager on the saved state, with the table above, its day brought up to date.
    DailyTasksMgr* load() {
        // The table must be parsed before the day is checked, because the day's tasks are picked
        // from it or found in it again.
        auto* mgr = DailyTasksMgr::getInstance(true);
        mgr->parseConfigs(kTable);
        mgr->checkAndUpdateTasks();
        return mgr;
    }
    // Keeps the order of the list, so a comparison also checks slots or sorting.
    static std::vector<int> ids(const std::vector<DailyTasksConfig*>& tasks) {
        std::vector<int> out;
        for (auto* t : tasks) out.push_back(t->getId());
        return out;
    }
    // In the expected lists below, 1 is an ongoing task and 2 a claimed one.
    static std::vector<int> states(const std::vector<DailyTasksConfig*>& tasks) {
        std::vector<int> out;
        for (auto* t : tasks) out.push_back(t->getState());
        return out;
    }
    // For tests where the place in the list is unknown or may change by sorting. Gives null when
    // the id is not in today's list.
    static DailyTasksConfig* byId(DailyTasksMgr* mgr, int id) {
        for (auto* t : mgr->getCurTaskConfigs())
            if (t->getId() == id) return t;
        return nullptr;
    }
};

// Each slot takes its id shifted left by one, with the lowest bit set when claimed, and slot s
// starts at bit 6 * (s - 1). The ids here give 12, 25, 36, 48 and 60, and 12 + 25 * 64 + 36 * 4096
// + 48 * 262144 + 60 * 16777216 = 1019364940. Five slots fill 30 bits, so the sum stays positive
// in an int.
TEST_F(DailyTasks, TheDaysListPacksSixBitsPerSlot) {
    DailyTasksConfig tasks[5];
    std::vector<DailyTasksConfig*> list;
    const int taskIds[5] = {6, 12, 18, 24, 30};
    for (int s = 0; s < 5; ++s) {
        tasks[s].setId(taskIds[s]);
        tasks[s].setGroup(s + 1);
        tasks[s].setState(s == 1 ? DailyTasksConfig::kClaimed : DailyTasksConfig::kOngoing);
        list.push_back(&tasks[s]);
    }
    EXPECT_EQ(DailyTasksMgr::packTaskState(list), 1019364940);
}

// The fields share one word, so the values are set together before they are read back. 31 fills
// five bits and 32767 fills fifteen. Group 9 is binary 1001, and its low three bits leave 1.
TEST_F(DailyTasks, TheTaskWordKeepsEachFieldToItsWidth) {
    DailyTasksConfig task;
    task.setState(2);
    task.setGroup(5);
    task.setId(31);
    task.setTaskType(19);
    task.setTargetNum(32767);
    EXPECT_EQ(task.getState(), 2);
    EXPECT_EQ(task.getGroup(), 5);
    EXPECT_EQ(task.getId(), 31);
    EXPECT_EQ(task.getTaskType(), 19);
    EXPECT_EQ(task.getTargetNum(), 32767);
    task.setGroup(9);  // cut to three bits, the neighbours untouched
    EXPECT_EQ(task.getGroup(), 1);
    EXPECT_EQ(task.getState(), 2);
    EXPECT_EQ(task.getId(), 31);
}

// The counts include the valid first task, so a refused row leaves beginners at 1 and slot1 at 0.
struct TableCase {
    const char* name;
    const char* row;  // one row added after a valid beginner task 1
    int beginners;    // beginner tasks read
    int slot1;        // slot-1 candidates read
};
// Takes the parameter interface beside the fixture, because DailyTasks is already a test fixture
// used by plain TEST_F tests.
class DailyTaskTable : public DailyTasks, public ::testing::WithParamInterface<TableCase> {};

TEST_P(DailyTaskTable, RowsTheDaysListCouldNotKeepAreRefused) {
    const TableCase c = GetParam();
    // The row follows a valid one, so a bad row must be dropped by itself and not take the rest of
    // the table with it.
    const std::string text =
        std::string(R"([{"id": 1, "Group": 0, "taskType": 1, "targetNum": 10},)") + c.row + "]";
    auto* mgr = DailyTasksMgr::getInstance(true);
    mgr->parseConfigs(text);
    EXPECT_EQ(mgr->getBeginnerTasks().size(), size_t(c.beginners));
    EXPECT_EQ(mgr->getSlotTasks(1).size(), size_t(c.slot1));
}

// Beginner ids must follow one another from 1, so id 3 straight after id 1 is refused. Slot tasks
// use ids 6 to 31, because the packed list has five bits for an id. A target must be a number from
// 1 to 32767, so 40000, 0 and the string "5" all fail.
INSTANTIATE_TEST_SUITE_P(
    Rows, DailyTaskTable,
    ::testing::Values(
        TableCase{"valid_slot_task", R"({"id": 6, "Group": 1, "taskType": 1, "targetNum": 5})", 1, 1},
        TableCase{"next_beginner", R"({"id": 2, "Group": 0, "taskType": 1, "targetNum": 5})", 2, 0},
        TableCase{"beginner_out_of_order", R"({"id": 3, "Group": 0, "taskType": 1, "targetNum": 5})", 1, 0},
        TableCase{"slot_id_below_6", R"({"id": 5, "Group": 1, "taskType": 1, "targetNum": 5})", 1, 0},
        TableCase{"slot_id_above_31", R"({"id": 32, "Group": 1, "taskType": 1, "targetNum": 5})", 1, 0},
        TableCase{"target_missing", R"({"id": 6, "Group": 1, "taskType": 1})", 1, 0},
        TableCase{"target_zero", R"({"id": 6, "Group": 1, "taskType": 1, "targetNum": 0})", 1, 0},
        TableCase{"target_past_15_bits", R"({"id": 6, "Group": 1, "taskType": 1, "targetNum": 40000})", 1, 0},
        TableCase{"target_a_string", R"({"id": 6, "Group": 1, "taskType": 1, "targetNum": "5"})", 1, 0},
        TableCase{"type_unknown", R"({"id": 6, "Group": 1, "taskType": 20, "targetNum": 5})", 1, 0},
        TableCase{"group_8", R"({"id": 6, "Group": 8, "taskType": 1, "targetNum": 5})", 1, 0},
        TableCase{"not_an_object", R"(17)", 1, 0}),
    [](const ::testing::TestParamInfo<TableCase>& c) { return std::string(c.param.name); });

// Item 0 is passed over and reading goes on to item 104. The fourth pair has no num4, which ends
// the list, so the fifth is not read although it is complete. A row without a description gets the
// text "undefine".
TEST_F(DailyTasks, RewardPairsSkipItemsBelowOneAndStopAtTheFirstGap) {
    auto* mgr = DailyTasksMgr::getInstance(true);
    mgr->parseConfigs(R"([{"id": 1, "Group": 0, "taskType": 1, "targetNum": 10, "icon": "icon_red",
        "reward1": 1, "num1": 50, "reward2": 0, "num2": 9, "reward3": 104, "num3": 2,
        "reward4": 101, "reward5": 102, "num5": 1}])");
    ASSERT_EQ(mgr->getBeginnerTasks().size(), 1u);
    const DailyTasksConfig* task = mgr->getBeginnerTasks()[0];
    EXPECT_EQ(task->rewards, (std::vector<PropRewardInfo>{{1, 50}, {104, 2}}));
    EXPECT_EQ(task->icon, "icon_red");
    EXPECT_EQ(task->taskDescribe, "undefine");
}

// Row 98 offers 100 coins and row 99 offers 300 and two of item 104; the later one stands. Slot 5
// must still hold its two tasks, so neither box row has slipped in among the candidates.
TEST_F(DailyTasks, TheLastBoxRowGivesTheFinalBoxAndIsNoTask) {
    auto* mgr = load();
    EXPECT_EQ(mgr->getBoxRewards(), (std::vector<PropRewardInfo>{{1, 300}, {104, 2}}));
    EXPECT_TRUE(mgr->getSlotTasks(5).size() == 2u);
}

TEST_F(DailyTasks, ATableThatIsNoArrayGivesNoTasksAndAnEmptyDay) {
    // A hundred thousand open brackets would exhaust the stack of a parser that recursed once per
    // level, so nesting this deep has to be turned down. The string is declared outside the loop
    // because its c_str() is used in the list.
    const std::string deep(100000, '[');
    for (const char* text : {"", "{\"id\": 1}", "[[[[", "nonsense", deep.c_str()}) {
        auto* mgr = DailyTasksMgr::getInstance(true);
        mgr->parseConfigs(text);
        mgr->checkAndUpdateTasks();
        EXPECT_TRUE(mgr->getCurTaskConfigs().empty()) << std::string(text).substr(0, 20);
        EXPECT_EQ(mgr->getCanEarnRewardCnt(), 0);
        // Each text gets a day of its own, so an empty day is built anew and not read back from
        // the round before.
        now_ += kDay;
    }
}

TEST_F(DailyTasks, BelowLevelThirtyTheDayHasTheFiveBeginnerTasksInSlotOrder) {
    setBestLevel(20);
    auto* mgr = load();
    EXPECT_EQ(ids(mgr->getCurTaskConfigs()), (std::vector<int>{1, 2, 3, 4, 5}));
    // The table gives beginner tasks group 0. Once picked for the day, each takes its slot number
    // as group, and for them that equals the id.
    for (auto* t : mgr->getCurTaskConfigs()) EXPECT_EQ(t->getGroup(), t->getId());
    const auto refresh = eventsNamed("task_refresh");
    ASSERT_EQ(refresh.size(), 1u);
    // The refresh event carries the chosen ids under the keys task1 to task5.
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(param(refresh[0], "task" + std::to_string(s)), s);
    EXPECT_EQ(store()->getIntegerForKey("mDailyYDay", 0), localDayNumber());
}

// Level 30 is the first that draws from the slot lists. The check accepts either candidate of a
// slot, so it does not hang on the numbers the generator gives; the repeat with the same seed then
// shows that the draw uses this generator.
TEST_F(DailyTasks, FromLevelThirtyEachSlotDrawsFromItsOwnListWithTheSharedGenerator) {
    setBestLevel(30);
    eng::Random::seed(7);
    const std::vector<int> first = ids(load()->getCurTaskConfigs());
    ASSERT_EQ(first.size(), 5u);
    const std::vector<std::vector<int>> lists = {{6, 7}, {12, 13}, {18, 19}, {24, 25}, {30, 31}};
    for (size_t s = 0; s < 5; ++s) {
        EXPECT_TRUE(first[s] == lists[s][0] || first[s] == lists[s][1]) << "slot " << s + 1;
        EXPECT_EQ(byId(DailyTasksMgr::getInstance(false), first[s])->getGroup(), int(s) + 1);
    }
    // The same seed on a new day draws the same tasks.
    eng::Random::seed(7);
    // On the same day the saved list would come back without a draw, and the comparison would
    // prove nothing.
    now_ += kDay;
    EXPECT_EQ(ids(load()->getCurTaskConfigs()), first);
}

// The same manager stays in use over midnight, so its live counters must be cleared along with the
// stored ones.
TEST_F(DailyTasks, ANewDayClearsTheCountersAndBothFlags) {
    setBestLevel(20);
    auto* mgr = load();
    mgr->mDailyClearAllCnt = 7;
    mgr->saveDailyRecords();
    mgr->setDailyBoxEarnState(true);
    mgr->setDailyTaskTipState(true);
    clearEvents();
    now_ += kDay;
    mgr->checkAndUpdateTasks();
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_CLEAR_ALL), 0);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store()->getIntegerForKey("mLocalDailyClearAllCnt", -1), 0);
    EXPECT_FALSE(mgr->getDailyBoxEarnState());
    EXPECT_FALSE(mgr->getDailyTaskTipState());
    EXPECT_EQ(eventsNamed("task_refresh").size(), 1u);
    EXPECT_EQ(states(mgr->getCurTaskConfigs()), (std::vector<int>{1, 1, 1, 1, 1}));
}

// The ids and the claim come back from the packed list in the store, so no draw and no refresh
// event may follow the restart. The new seed makes a mistaken draw likely to show.
TEST_F(DailyTasks, ARestartOnTheSameDayBringsBackTheSameTasksStillClaimed) {
    setBestLevel(30);
    eng::Random::seed(11);
    auto* mgr = load();
    const std::vector<int> picked = ids(mgr->getCurTaskConfigs());
    DailyTasksConfig* second = mgr->getCurTaskConfigs()[1];
    mgr->earnRewardsFinished(second);
    const int claimedId = second->getId();
    clearEvents();

    reopen();
    eng::Random::seed(999);  // a restart draws nothing
    mgr = load();
    EXPECT_EQ(ids(mgr->getCurTaskConfigs()), picked);
    EXPECT_EQ(byId(mgr, claimedId)->getState(), DailyTasksConfig::kClaimed);
    EXPECT_TRUE(eventsNamed("task_refresh").empty());
}

// After a restart the parsed beginner tasks have group 0 again, so restoring the day must give
// them their slots once more. The claim on the fifth must survive as well.
TEST_F(DailyTasks, ARestartRewritesTheSlotOfBeginnerTasks) {
    setBestLevel(20);
    auto* mgr = load();
    mgr->earnRewardsFinished(mgr->getCurTaskConfigs()[4]);
    reopen();
    mgr = load();
    EXPECT_EQ(ids(mgr->getCurTaskConfigs()), (std::vector<int>{1, 2, 3, 4, 5}));
    for (auto* t : mgr->getCurTaskConfigs()) EXPECT_EQ(t->getGroup(), t->getId());
    EXPECT_EQ(states(mgr->getCurTaskConfigs()), (std::vector<int>{1, 1, 1, 1, 2}));
}

// Restoring at the start of a level and after a fail brings back the last saved counts, and saving
// after a win moves that point forward. Five red balls meet the target of task 2, so the save also
// turns it claimable.
TEST_F(DailyTasks, AFailedLevelsCountsAreDroppedAndAWonLevelsKept) {
    setBestLevel(20);
    auto* mgr = load();
    mgr->restoreDailyRecords();  // the level starts
    // addOneRecord can be given the live counter itself or, as in the next call, the number of a
    // task type.
    for (int i = 0; i < 4; ++i) mgr->addOneRecord(mgr->mDailyClearRedCnt);
    mgr->addOneRecord(DAILY_TASK_DROP_ALL);
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_CLEAR_RED), 4);
    mgr->restoreDailyRecords();  // the level fails
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_CLEAR_RED), 0);
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_DROP_ALL), 0);

    for (int i = 0; i < 5; ++i) mgr->addOneRecord(mgr->mDailyClearRedCnt);
    mgr->saveDailyRecords();  // the next attempt is won
    EXPECT_EQ(store()->getIntegerForKey("mLocalDailyClearRedCnt", 0), 5);
    EXPECT_EQ(byId(mgr, 2)->getState(), DailyTasksConfig::kClaimable);
    mgr->restoreDailyRecords();  // a later level starts: the won counts stay
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_CLEAR_RED), 5);
    reopen();
    EXPECT_EQ(load()->getTaskFinishCnt(DAILY_TASK_CLEAR_RED), 5);
}

// A booster is used up even if the level is lost, so its count is written to the store at once and
// the restore that follows finds 1, not 0. One bomb is the whole target of task 5.
TEST_F(DailyTasks, ABoosterUseIsCommittedAtOnceAndSurvivesAFail) {
    setBestLevel(20);
    auto* mgr = load();
    clearPosts();
    mgr->addDailyUsePropBombCnt();
    EXPECT_EQ(store()->getIntegerForKey("mLocalDailyUsePropBombCnt", 0), 1);
    mgr->restoreDailyRecords();
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_USE_PROP_BOMB), 1);
    EXPECT_EQ(byId(mgr, 5)->getState(), DailyTasksConfig::kClaimable);

    struct Use {
        // A pointer to the member function lets one loop check three counters, each with its own
        // type number and store key.
        void (DailyTasksMgr::*add)();
        int type;
        const char* key;
    };
    for (Use u : {Use{&DailyTasksMgr::addDailyUsePropBlackCnt, 10, "mLocalDailyUsePropBlackCnt"},
                  Use{&DailyTasksMgr::addDailyUsePropLaserCnt, 11, "mLocalDailyUsePropLaserCnt"},
                  Use{&DailyTasksMgr::addDailyUsePropLightCnt, 13, "mLocalDailyUsePropLightCnt"}}) {
        (mgr->*u.add)();
        EXPECT_EQ(mgr->getTaskFinishCnt(u.type), 1) << u.key;
        EXPECT_EQ(store()->getIntegerForKey(u.key, 0), 1) << u.key;
    }
}

// Every live counter, by type, to see which ones a post moved.
std::vector<int> liveCounts(DailyTasksMgr* mgr) {
    std::vector<int> counts;
    // Task types start at 1, so type t lies at index t - 1; the tests below subtract one for this
    // reason.
    for (int type = 1; type <= kDailyTaskTypeCount; ++type) counts.push_back(mgr->getTaskFinishCnt(type));
    return counts;
}

struct GoneBall {
    int kind, colour;
    std::vector<int> moved;  // the task types it counts for
};

// Compares the full set of counters after each post, so a ball that moves a wrong counter as well
// as the right one is caught. Red, blue, yellow and green have tasks of their own; purple, cyan
// and orange count just towards the task for all balls.
TEST_F(DailyTasks, EachClearedBallMovesTheTasksOfItsKindAndColourAndNothingElse) {
    setBestLevel(20);
    auto* mgr = load();
    const std::vector<GoneBall> counted = {
        {BaseBall::KIND_COLOR, COLOR_RED, {DAILY_TASK_CLEAR_ALL, DAILY_TASK_CLEAR_RED}},
        {BaseBall::KIND_COLOR, COLOR_BLUE, {DAILY_TASK_CLEAR_ALL, DAILY_TASK_CLEAR_BLUE}},
        {BaseBall::KIND_COLOR, COLOR_YELLOW, {DAILY_TASK_CLEAR_ALL, DAILY_TASK_CLEAR_YELLOW}},
        {BaseBall::KIND_COLOR, COLOR_GREEN, {DAILY_TASK_CLEAR_ALL, DAILY_TASK_CLEAR_GREEN}},
        {BaseBall::KIND_COLOR, COLOR_PURPLE, {DAILY_TASK_CLEAR_ALL}},
        {BaseBall::KIND_COLOR, COLOR_CYAN, {DAILY_TASK_CLEAR_ALL}},
        {BaseBall::KIND_COLOR, COLOR_ORANGE, {DAILY_TASK_CLEAR_ALL}},
        {BaseBall::KIND_LIGHTNING, 0, {DAILY_TASK_CLEAR_LIGHT}},
        {BaseBall::KIND_BOMB, 0, {DAILY_TASK_CLEAR_BOMB}},
        {BaseBall::KIND_WOOD, 0, {DAILY_TASK_CLEAR_WOOD}},
        {BaseBall::KIND_SPRITE, 0, {DAILY_TASK_CLEAR_SPRITE}},
        {BaseBall::KIND_ENERGY, 0, {DAILY_TASK_CLEAR_ENERGY}},
        {BaseBall::KIND_ALPHA, 0, {DAILY_TASK_CLEAR_AIR}},
        {BaseBall::KIND_PROP_BOMB, 0, {DAILY_TASK_USE_PROP_BOMB}},
        {BaseBall::KIND_PROP_LIGHTNING, 0, {DAILY_TASK_USE_PROP_LIGHT}},
        {BaseBall::KIND_PROP_CLEAR_COLOR, 0, {DAILY_TASK_USE_PROP_BLACK}},
        {BaseBall::KIND_PROP_LASER, 0, {DAILY_TASK_USE_PROP_LASER}},
    };
    std::vector<GoneBall> cases = counted;
    // Every other kind, with a colour on it too, counts for nothing.
    for (int kind = 0; kind <= BaseBall::kMaxKindType; ++kind) {
        bool isCounted = false;
        // Kinds missing from the table above are added with red on them and no expected move, so a
        // colour alone must not make a ball count.
        for (const GoneBall& c : counted) isCounted = isCounted || c.kind == kind;
        if (!isCounted) cases.push_back({kind, COLOR_RED, {}});
    }
    for (const GoneBall& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " colour " + std::to_string(c.colour));
        // The counters are not reset between cases. Each case starts from the present counts and
        // adds one for every type it should move.
        std::vector<int> expected = liveCounts(mgr);
        for (int type : c.moved) ++expected[type - 1];
        postBallClearedInfo("game_ball_cleared", c.kind, c.colour);
        EXPECT_EQ(liveCounts(mgr), expected);
    }
    // A fall counts for the drop task alone, whatever the ball.
    std::vector<int> expected = liveCounts(mgr);
    ++expected[DAILY_TASK_DROP_ALL - 1];
    postBallClearedInfo("game_ball_dropped", BaseBall::KIND_COLOR, COLOR_RED);
    EXPECT_EQ(liveCounts(mgr), expected);
    // A saved dragon and a shot that bounced off a wall count for their own task alone.
    for (const auto& [name, type] : {std::pair<const char*, int>{"game_loong_saved", DAILY_TASK_SAVE_LOONG},
                                     std::pair<const char*, int>{"game_shot_bounced", DAILY_TASK_BOUNCE}}) {
        expected = liveCounts(mgr);
        ++expected[type - 1];
        eng::NotificationCenter::getInstance()->postNotification(name);
        EXPECT_EQ(liveCounts(mgr), expected) << name;
    }
}

// The manager hears of balls by posted events. If the replaced one were still registered, its
// handler would run beside the new one's, so a rebuild must end with a single listener.
TEST_F(DailyTasks, ARebuiltManagerCountsEachClearedBallOnce) {
    setBestLevel(20);
    load();
    auto* mgr = load();  // the first one is gone and must hear nothing more
    postBallClearedInfo("game_ball_cleared", BaseBall::KIND_COLOR, COLOR_RED);
    postBallClearedInfo("game_ball_dropped", BaseBall::KIND_COLOR, COLOR_RED);
    eng::NotificationCenter::getInstance()->postNotification("game_shot_bounced");
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_CLEAR_ALL), 1);
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_DROP_ALL), 1);
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_BOUNCE), 1);
}

// The rule for coins levels covers cleared balls and booster uses alike. In debug mode one record
// adds ten, so a target is reached sooner.
TEST_F(DailyTasks, ACoinsLevelCountsNothingAndDebugModeCountsTen) {
    setBestLevel(20);
    auto* mgr = load();
    LevelData coins;
    coins.targetType = LEVEL_TARGET_COINS;
    GameData::getInstance(false)->setLevelData(&coins);
    mgr->addOneRecord(mgr->mDailyClearAllCnt);
    mgr->addDailyUsePropLaserCnt();
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_CLEAR_ALL), 0);
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_USE_PROP_LASER), 0);

    LevelData plain;
    GameData::getInstance(false)->setLevelData(&plain);
    store()->setBoolForKey("debug_mode", true);
    mgr->addOneRecord(mgr->mDailyClearAllCnt);
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_CLEAR_ALL), 10);
    // Both levels are local variables, so the pointer is taken back before they go out of scope.
    GameData::getInstance(false)->setLevelData(nullptr);
}

TEST_F(DailyTasks, AtBestLevelTwelveNothingBecomesClaimableAndNothingIsPosted) {
    setBestLevel(12);
    auto* mgr = DailyTasksMgr::getInstance(true);
    mgr->loadLocalConfigs(nullptr);  // the shipped table, marked loaded
    mgr->parseConfigs(kTable);
    // Loading the shipped table may already have picked tasks for today. The next day forces a new
    // pick from kTable, whose task 1 needs 10 balls.
    now_ += kDay;
    mgr->checkAndUpdateTasks();
    clearPosts();
    // Far past the target of 10, so the level alone holds the task back.
    mgr->mDailyClearAllCnt = 100;
    mgr->saveDailyRecords();
    EXPECT_EQ(mgr->getCanEarnRewardCnt(), 0);
    EXPECT_EQ(countOf("noti_dailytasks_status_update"), 0);

    setBestLevel(13);
    // The states are worked out again on a save, so the count made at level 12 turns task 1
    // claimable now and posts one update.
    mgr->saveDailyRecords();
    EXPECT_EQ(mgr->getCanEarnRewardCnt(), 1);
    EXPECT_EQ(countOf("noti_dailytasks_status_update"), 1);
}

// Slot 1 draws id 6 with target 20 or id 7 with target 30, and both count cleared balls. The
// checks use the drawn task's own id and target, so they hold for either.
TEST_F(DailyTasks, AClaimSavesTheSlotAndRaisesTheCounterToTheTargetOnly) {
    setBestLevel(30);
    eng::Random::seed(3);
    auto* mgr = load();
    DailyTasksConfig* first = mgr->getCurTaskConfigs()[0];  // slot 1 counts cleared balls
    mgr->mDailyClearAllCnt = 2;
    mgr->earnRewardsFinished(first);  // finished early by an ad
    EXPECT_EQ(first->getState(), DailyTasksConfig::kClaimed);
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_CLEAR_ALL), first->getTargetNum());
    EXPECT_EQ(store()->getIntegerForKey("mLocalDailyClearAllCnt", 0), first->getTargetNum());
    // Slot 1 lies in the lowest six bits: a claimed id 6 is stored as 13 and id 7 as 15.
    EXPECT_EQ(store()->getIntegerForKey("mDailyTaskState", 0) & 0x3f, (first->getId() << 1) | 1);

    // A counter already past the target keeps its count for another task of the same kind.
    mgr->mDailyClearAllCnt = 500;
    mgr->saveDailyRecords();
    // Claiming again with 500 on the counter shows that a claim may raise it to the target but
    // must not pull it down.
    mgr->earnRewardsFinished(first);
    EXPECT_EQ(mgr->getTaskFinishCnt(DAILY_TASK_CLEAR_ALL), 500);
}

// Ten balls and five red ones finish tasks 1 and 2, so two can be claimed. The box adds nothing
// until the fifth claim, then counts as the single reward left, and its flag brings the count to
// 0.
TEST_F(DailyTasks, TheClaimCountEndsWithTheBoxOnceAllFiveAreClaimed) {
    setBestLevel(20);
    auto* mgr = load();
    EXPECT_EQ(mgr->getCanEarnRewardCnt(), 0);
    mgr->mDailyClearAllCnt = 10;
    mgr->mDailyClearRedCnt = 5;
    mgr->saveDailyRecords();
    EXPECT_EQ(mgr->getCanEarnRewardCnt(), 2);
    for (auto* t : mgr->getCurTaskConfigs()) mgr->earnRewardsFinished(t);
    EXPECT_EQ(mgr->getCanEarnRewardCnt(), 1);
    mgr->setDailyBoxEarnState(true);
    EXPECT_EQ(mgr->getCanEarnRewardCnt(), 0);
}

TEST_F(DailyTasks, SortingPutsClaimableFirstThenOngoingThenClaimed) {
    setBestLevel(20);
    auto* mgr = load();
    mgr->earnRewardsFinished(byId(mgr, 1));
    mgr->mDailyDropAllCnt = 5;  // task 3
    mgr->mDailyBounceCnt = 2;   // task 4
    mgr->saveDailyRecords();
    mgr->sortCurDailyTasks();
    // Tasks in the same state stay in slot order: 3 and 4 are claimable, 2 and 5 ongoing, and 1 is
    // claimed.
    EXPECT_EQ(ids(mgr->getCurTaskConfigs()), (std::vector<int>{3, 4, 2, 5, 1}));
}

TEST_F(DailyTasks, TheShippedTableGivesEveryDayFiveTasks) {
    // One level among the beginners, the first that draws from the slots, and one well beyond it.
    for (int best : {13, 30, 80}) {
        reopen();
        setBestLevel(best);
        // The store keeps its day over reopen(), so without a new date the tasks chosen for the
        // former level would be restored.
        now_ += kDay;
        auto* mgr = DailyTasksMgr::getInstance(true);
        mgr->loadLocalConfigs(nullptr);
        EXPECT_EQ(mgr->getCurTaskConfigs().size(), 5u) << best;
        EXPECT_FALSE(mgr->getBoxRewards().empty());
        EXPECT_EQ(logCount("dropped"), 0);
    }
}

}  // namespace
