/*
 * Turns the chest table into an ordered chain and works out where a given number of stars stands
 * on it. Loading renumbers the chests by their place, so the rest of the code can treat id, place
 * and order of opening as one thing. computeProgress stores nothing: it combines the star count it
 * is given with the spent stars and last opened chest in GameData. The table has to be loaded
 * first, since until then the chain is empty.
 */
#include "feature/starbox/StarBoxDataMgr.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <memory>

#include "data/DataFiles.h"
#include "data/FeatureTables.h"
#include "data/GameData.h"
#include "data/QZUserDefault.h"
#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

namespace {

constexpr const char* kTablePath = "db/StarBonus.json";
constexpr const char* kUnlockKey = "mUnlockStarBoxState";

void readInt(const rapidjson::Value& row, const char* name, int& out) {
    auto it = row.FindMember(name);
    // A missing or non-integer field leaves the default in out, which lets the checks in
    // initWithData deal with it.
    if (it != row.MemberEnd() && it->value.IsInt()) out = it->value.GetInt();
}

}  // namespace

StarBoxDataMgr* StarBoxDataMgr::getInstance(bool recreate) {
    return recreate ? eng::Singleton<StarBoxDataMgr>::rebuild() : eng::Singleton<StarBoxDataMgr>::get();
}

StarBoxDataMgr::StarBoxDataMgr() {
    unlockStarBoxState = QZUserDefault::getInstance()->getBoolForKey(kUnlockKey, false);
}

void StarBoxDataMgr::setUnlockStarBoxState(bool v) {
    // An unchanged value returns early, which spares a write to the saved settings.
    if (v == unlockStarBoxState) return;
    unlockStarBoxState = v;
    QZUserDefault::getInstance()->setBoolForKey(kUnlockKey, v);
}

void StarBoxDataMgr::init(const std::function<void()>& callback) {
    initWithData(readResourceText(kTablePath));  // empty, with a log line, when missing
    if (callback) callback();
}

void StarBoxDataMgr::initWithData(const std::string& text) {
    // Cleared before parsing, so text that cannot be used leaves no chests at all instead of the
    // previous table.
    boxes.clear();
    rapidjson::Document doc;
    if (!eng::parseJson(doc, text.data(), text.size()) || !doc.IsArray()) {
        if (!text.empty()) eng::log("StarBoxDataMgr: %s is not a list of chests; there are none", kTablePath);
        return;
    }
    for (const auto& element : doc.GetArray()) {
        if (!element.IsObject()) continue;
        StarBoxData box;
        readInt(element, "id", box.id);
        readInt(element, "star", box.star);
        box.items = readRewardPairs(element, "reward%d", "num%d", false);
        // A chest needs at least one star: a chest of none (or fewer) would open for nothing.
        if (box.star < 1) {
            eng::log("StarBoxDataMgr: chest %d needs %d stars; it needs 1", box.id, box.star);
            box.star = 1;
        }
        const int position = static_cast<int>(boxes.size()) + 1;
        if (box.id != position)
            eng::log("StarBoxDataMgr: chest %d stands at place %d; chests open by place", box.id, position);
        box.id = position;
        boxes.push_back(std::move(box));
    }
}

StarBoxData StarBoxDataMgr::getStarBoxData(int id) const {
    for (const StarBoxData& box : boxes)
        if (box.id == id) return box;
    return {};
}

int StarBoxDataMgr::savedStarCount() {
    GameData* data = GameData::getInstance(false);
    // Clamped so that the count handed to computeProgress is never negative.
    return std::max(0, data->getTotalStarCnt() - data->getAddStarNum());
}

StarBoxProgress StarBoxDataMgr::computeProgress(int counted) const {
    GameData* data = GameData::getInstance(false);
    StarBoxProgress p;
    p.counted = counted;
    p.available = counted - data->getUsedStarCnt();
    p.last = data->getLastEarnStarBoxId();
    long total = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const long before = total;
        total += boxes[i].star;
        // A chest counts as full when the stars just reach its end. With chests of 10, 20 and 30
        // and 25 stars counted, the first is full and the second is current with 15 of 20. If the
        // loop never breaks, current and need stay 0, the sign that every chest is passed.
        if (total > counted) {
            p.current = static_cast<int>(i) + 1;
            p.progress = static_cast<int>(counted - before);
            p.need = boxes[i].star;
            break;
        }
        ++p.full;
    }
    // The next chest is still empty while an earlier full one waits: show the full one.
    if (p.progress == 0 && p.current >= 2 && p.current - p.last >= 2) {
        p.current -= 1;
        p.progress = p.need = boxes[static_cast<size_t>(p.current - 1)].star;
    }
    // A saved last chest beyond the stars counted (an older save) leaves nothing to open, not less.
    p.earnable = std::max(0, p.full - p.last);
    return p;
}

void init_star_chest_table() {
    StarBoxDataMgr::getInstance(false)->init(nullptr);
}
