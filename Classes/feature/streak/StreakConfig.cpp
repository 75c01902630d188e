/*
 * Holds the streak's counters in memory and writes each changed one through to the user defaults.
 * A win above the unlock level first applies the decay, then adds one and restarts the window. The
 * streak value is also the row index into the booster table, so the clamp in its setter and the
 * size of that table belong together. The forced unlock flag is kept in memory only.
 */
#include "feature/streak/StreakConfig.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/base/Singleton.h"

namespace {

// The free start boosters of each streak value, in the order the level-start dialog shows them:
// 106 extra ring place, 107 energy, 108 light ball, 109 three and 110 five extra shots.
const std::vector<std::vector<int>>& openIds() {
    // Row 0 is empty because no streak gives nothing; raising kMaxStreak needs a further row here,
    // or the new value would give no boosters.
    static const std::vector<std::vector<int>> table = {
        {}, {107}, {107, 109}, {107, 109, 108}, {107, 110, 108}, {107, 110, 108, 106}};
    return table;
}

int now() {
    return static_cast<int>(gameNow());
}

// Changes memory and store together, and skips the write when the value is the same, so repeated
// status updates cost nothing.
void saveIfChanged(int& field, int value, const char* key) {
    if (field == value) return;
    field = value;
    QZUserDefault::getInstance()->setIntegerForKey(key, value);
}

}  // namespace

StreakConfig* StreakConfig::getIntance(bool recreate) {
    return recreate ? eng::Singleton<StreakConfig>::rebuild() : eng::Singleton<StreakConfig>::get();
}

StreakConfig::StreakConfig() {
    auto* store = QZUserDefault::getInstance();
    displayCnt_ = store->getIntegerForKey("StreakDisplayCnt", 0);
    winCnt_ = store->getIntegerForKey("TAG_StreakWinCnt", 0);
    addCnt_ = store->getIntegerForKey("TAG_StreakAddCnt", 0);
    waitTime_ = store->getIntegerForKey("TAG_StreakWaitTime", 0);
    // Read once per instance: switching the debug setting takes effect only when the object is
    // rebuilt.
    period_ = store->getBoolForKey("debug_mode", false) ? kDebugPeriod : kPeriod;
}

void StreakConfig::setStreakWinCnt(int v) {
    saveIfChanged(winCnt_, std::clamp(v, 0, kMaxStreak), "TAG_StreakWinCnt");
}

void StreakConfig::setStreakAddCnt(int v) {
    saveIfChanged(addCnt_, v, "TAG_StreakAddCnt");
}

void StreakConfig::setStreakWaitTime(int v) {
    saveIfChanged(waitTime_, v, "TAG_StreakWaitTime");
}

void StreakConfig::setStreakDisplayCnt(int v) {
    saveIfChanged(displayCnt_, v, "StreakDisplayCnt");
}

void StreakConfig::updateStreakStatus() {
    const int t = now();
    if (t < waitTime_ || winCnt_ <= 0) return;
    // Counted from the old deadline: the window that holds now costs one step, each whole window
    // before it one more, and the new deadline is the end of the window that holds now.
    const int late = t - waitTime_;
    // With a streak of 4, a period of 1800 and 4000 seconds late, 4000 / 1800 = 2, so the streak
    // falls to 4 - 2 - 1 = 1.
    setStreakWinCnt(winCnt_ - late / period_ - 1);
    // Reads the streak already lowered above, so the order matters. In the same example 4000 %
    // 1800 = 400 and the new deadline is 1400 seconds away; a streak that reached 0 gets the
    // present moment, which leaves no window open.
    setStreakWaitTime(winCnt_ == 0 ? t : t + period_ - late % period_);
}

void StreakConfig::addStreakWinCnt() {
    setStreakWinCnt(winCnt_ + 1);
    refreshValidTimes();
}

void StreakConfig::refreshValidTimes() {
    setStreakWaitTime(now() + period_);
}

void StreakConfig::onNewLevelWon(int levelId) {
    if (levelId == kUnlockLevel) {
        setForceUnlockState(true);
    } else if (levelId > kUnlockLevel) {
        // The decay has to come first, because adding a win sets a fresh deadline and would erase
        // the overdue windows. A streak of 3 that is 100 seconds late drops to 2 and this win
        // brings it back to 3.
        updateStreakStatus();
        addStreakWinCnt();
    }
}

bool StreakConfig::isOpen(int propId) const {
    const auto& table = openIds();
    // The constructor takes the saved count without clamping it, so the range is checked before
    // the row is looked up.
    if (winCnt_ <= 0 || winCnt_ >= static_cast<int>(table.size())) return false;
    const auto& row = table[static_cast<size_t>(winCnt_)];
    return std::find(row.begin(), row.end(), propId) != row.end();
}

bool StreakConfig::isChange() const {
    return winCnt_ != displayCnt_;
}

std::vector<int> StreakConfig::getCurOpenIds() const {
    const auto& table = openIds();
    if (winCnt_ < 0 || winCnt_ >= static_cast<int>(table.size())) return {};
    return table[static_cast<size_t>(winCnt_)];
}

std::vector<std::vector<int>> StreakConfig::getAllOpenIds() {
    return openIds();
}

int StreakConfig::getRemainSeconds() const {
    return waitTime_ - now();
}

std::string streakClockText(int remainSeconds) {
    const int r = std::max(remainSeconds, 0);
    char text[16];
    // Whole hours drop out: 3725 seconds give "02:05".
    std::snprintf(text, sizeof(text), "%02d:%02d", r / 60 % 60, r % 60);
    return text;
}
