#include "feature/starbox/StarBoxDataMgr.h"

#include <rapidjson/document.h>

#include <memory>

#include "data/DataFiles.h"
#include "engine/base/JsonParse.h"

namespace {

constexpr const char* kTablePath = "db/StarBonus.json";

std::unique_ptr<StarBoxDataMgr>& instanceSlot() {
    static std::unique_ptr<StarBoxDataMgr> instance;
    return instance;
}

bool intMember(const rapidjson::Value& row, const std::string& name, int& out) {
    auto it = row.FindMember(name.c_str());
    if (it == row.MemberEnd() || !it->value.IsInt()) return false;
    out = it->value.GetInt();
    return true;
}

}  // namespace

StarBoxDataMgr* StarBoxDataMgr::getInstance(bool recreate) {
    auto& instance = instanceSlot();
    if (recreate || !instance) instance.reset(new StarBoxDataMgr());
    return instance.get();
}

void StarBoxDataMgr::init(const std::function<void()>& callback) {
    initWithData(readResourceText(kTablePath));  // empty, with a log line, when missing
    if (callback) callback();
}

void StarBoxDataMgr::initWithData(const std::string& text) {
    boxes.clear();
    rapidjson::Document doc;
    if (!eng::parseJson(doc, text.data(), text.size()) || !doc.IsArray()) return;
    for (const auto& element : doc.GetArray()) {
        if (!element.IsObject()) continue;
        StarBoxConfig box;
        intMember(element, "id", box.id);
        intMember(element, "star", box.star);
        // Reward pairs reward1/num1, reward2/num2 ... while both of a pair are integers.
        for (int i = 1;; ++i) {
            int item = 0, count = 0;
            if (!intMember(element, "reward" + std::to_string(i), item) ||
                !intMember(element, "num" + std::to_string(i), count))
                break;
            box.rewards.emplace_back(item, count);
        }
        boxes.push_back(std::move(box));
    }
}
