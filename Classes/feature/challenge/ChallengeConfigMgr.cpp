#include "feature/challenge/ChallengeConfigMgr.h"

#include <rapidjson/document.h>

#include <memory>

#include "data/DataFiles.h"

namespace {

constexpr const char* kTablePath = "db/ChallengeConfig.json";

std::unique_ptr<ChallengeConfigMgr>& instanceSlot() {
    static std::unique_ptr<ChallengeConfigMgr> instance;
    return instance;
}

int intMember(const rapidjson::Value& row, const char* name) {
    auto it = row.FindMember(name);
    return it != row.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

}  // namespace

ChallengeConfigMgr* ChallengeConfigMgr::getInstance(bool recreate) {
    auto& instance = instanceSlot();
    if (recreate || !instance) instance.reset(new ChallengeConfigMgr());
    return instance.get();
}

void ChallengeConfigMgr::init(const std::function<void()>& callback) {
    initWithData(readResourceText(kTablePath));  // empty, with a log line, when missing
    if (callback) callback();
}

void ChallengeConfigMgr::initWithData(const std::string& text) {
    configs.clear();
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsArray()) return;
    for (const auto& element : doc.GetArray()) {
        if (!element.IsObject()) continue;
        ChallengeConfig entry;
        entry.date = intMember(element, "date");
        entry.id = intMember(element, "id");
        entry.logic = intMember(element, "logic");
        entry.bubbles = intMember(element, "bubbles");
        auto bg = element.FindMember("bg");
        if (bg != element.MemberEnd() && bg->value.IsString()) entry.bg = bg->value.GetString();
        configs[entry.date] = entry;  // a later entry of the same date replaces the earlier one
    }
}

const ChallengeConfig* ChallengeConfigMgr::getConfig(int date) const {
    auto it = configs.find(date);
    return it == configs.end() ? nullptr : &it->second;
}
