/*
 * Loads the weighted segment table, draws segments from it and keeps the saved spin counters. The
 * table part lives in the instance, while the daily refill, cool-down and recovery are static and
 * work on GameData and QZUserDefault. A won segment is saved by its id, and recoverUnclaimedSpin
 * looks that id up again, so the table has to be loaded before it runs.
 */
#include "feature/spin/SpinConfigMgr.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>

#include "data/DataFiles.h"
#include "data/GameData.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Random.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kTablePath = "db/LuckyWheel.json";
constexpr const char* kCoolDownKey = "spin_valid_time";

// A missing or non-integer member reads as 0, so a weight written as a string makes a row that is
// never drawn.
int intMember(const rapidjson::Value& row, const char* name) {
    auto it = row.FindMember(name);
    return it != row.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

}  // namespace

SpinConfigMgr* SpinConfigMgr::getInstance(bool recreate) {
    return recreate ? eng::Singleton<SpinConfigMgr>::rebuild() : eng::Singleton<SpinConfigMgr>::get();
}

void SpinConfigMgr::init(const std::function<void()>& callback) {
    tableText_ = readResourceText(kTablePath);  // empty, with a log line, when missing
    initWithData(tableText_);
    if (callback) callback();
}

void SpinConfigMgr::initWithData(const std::string& json) {
    // Cleared first, so every early return below leaves an empty table.
    rows_.clear();
    rapidjson::Document doc;
    std::string error;
    if (!eng::parseJson(doc, json, &error) || !doc.IsArray()) {
        // Empty text stays silent here because reading the resource has already logged it.
        if (!json.empty())
            eng::log("%s: %s; the table is empty", kTablePath,
                     error.empty() ? "not an array" : error.c_str());
        return;
    }
    std::vector<SpinData> rows;
    long total = 0;
    for (const auto& element : doc.GetArray()) {
        if (!element.IsObject()) continue;
        SpinData row;
        row.id = intMember(element, "id");
        row.weight = intMember(element, "weight");
        auto icon = element.FindMember("icon");
        if (icon != element.MemberEnd() && icon->value.IsString()) row.icon = icon->value.GetString();
        row.rewards = readRewardPairs(element, "reward%d", "number%d", false);
        // A row without a positive weight is still kept, so it holds its place on the wheel.
        if (row.weight > 0) total += row.weight;
        rows.push_back(std::move(row));
    }
    // The upper bound matters because getTotalWeight and the draw work in int.
    if (total < 1 || total > INT32_MAX) {
        eng::log("%s: the weights sum to %ld, the wheel is left out", kTablePath, total);
        return;
    }
    rows_ = std::move(rows);
}

SpinData SpinConfigMgr::getSpinData(int id) const {
    for (const auto& row : rows_)
        if (row.id == id) return row;
    return SpinData{};
}

int SpinConfigMgr::getTotalWeight() const {
    int total = 0;
    for (const auto& row : rows_) total += row.weight > 0 ? row.weight : 0;
    return total;
}

// With weights 3, 0 and 2, draws 1 to 3 give row 0. A draw of 4 becomes 1 after row 0, passes the
// zero row and lands on row 2.
int SpinConfigMgr::indexForDraw(int u) const {
    if (rows_.empty()) return -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        // A negative weight counts as 0: such a row is never drawn and takes nothing from u.
        const int weight = rows_[i].weight > 0 ? rows_[i].weight : 0;
        if (u <= weight && weight > 0) return static_cast<int>(i);
        u -= weight;
    }
    // Reached only when u exceeds the total weight.
    return 0;
}

int SpinConfigMgr::drawIndex() const {
    const int total = getTotalWeight();
    if (total < 1) return -1;
    return indexForDraw(eng::random_int(1, total));
}

// The counters are set, not added to, so unused spins don't carry over to the next day.
bool SpinConfigMgr::refillForToday() {
    GameData* data = GameData::getInstance(false);
    const int today = localDayNumber();
    if (data->getSpinLastYDay() >= today) return false;
    data->setSpinLastYDay(today);
    data->setSpinCommonTimes(kFreeSpinsPerDay);
    data->setSpinAdsTimes(kAdSpinsPerDay);
    return true;
}

int SpinConfigMgr::getSpinsLeft() {
    GameData* data = GameData::getInstance(false);
    return data->getSpinCommonTimes() + data->getSpinAdsTimes();
}

void SpinConfigMgr::startCoolDownAfterSpin() {
    const int ads = GameData::getInstance(false)->getSpinAdsTimes();
    // Only the remaining count tells which spin was taken: 9 means just the free one, 8 means the
    // first ad spin.
    if (ads < 1 || ads > kAdSpinsPerDay - 1) return;
    QZUserDefault::getInstance()->setIntegerForKey(kCoolDownKey,
                                                   static_cast<int>(gameNow() + kAdSpinCoolDown));
}

long SpinConfigMgr::getCoolDownEnd() {
    return QZUserDefault::getInstance()->getIntegerForKey(kCoolDownKey, 0);
}

bool SpinConfigMgr::recoverUnclaimedSpin() {
    GameData* data = GameData::getInstance(false);
    const int id = data->getSpinWaitEarnId();
    if (id <= 0) return false;
    data->setSpinWaitEarnId(0);
    // The loop binds to a member of the returned copy, which keeps that copy alive until the loop
    // ends. An id not in the table grants nothing but still counts as pending.
    for (const auto& reward : getInstance(false)->getSpinData(id).rewards) {
        logEventCoinSource(reward.itemId, reward.count, "spin", -1);
        data->addItemCount(reward.itemId, reward.count);
    }
    eng::NotificationCenter::getInstance()->postNotification("game_update_top_info");
    return true;
}
