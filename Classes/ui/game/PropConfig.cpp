/*
 * Turns the booster table into records that are looked up by id. loadConfig() reads the text and
 * hands it to parseJson(), which fills a list in file order and a map by id; findInfo() answers
 * from the map. A new instance holds no records until the table has been read.
 */
#include "ui/game/PropConfig.h"

#include <rapidjson/document.h>

#include <memory>

#include "data/DataFiles.h"
#include "engine/base/JsonParse.h"
#include "engine/base/Singleton.h"

PropConfig* PropConfig::getInstance(bool recreate) {
    return recreate ? eng::Singleton<PropConfig>::rebuild() : eng::Singleton<PropConfig>::get();
}

void PropConfig::loadConfig(const std::function<void()>& callback) {
    tableText_ = readResourceText("db/item.json");  // empty, with a log line, when missing: built-in defaults
    parseJson(tableText_);
    if (callback) callback();
}

void PropConfig::parseJson(const std::string& text) {
    // A second read replaces the whole table: no record of the first survives in the lookup.
    items_.clear();
    itemMap_.clear();
    rapidjson::Document doc;
    if (!eng::parseJson(doc, text) || !doc.IsArray()) return;
    // A missing key or a value of another type leaves the field at its default; a number written
    // as 5.0 is no integer here.
    auto readInt = [](const rapidjson::Value& o, const char* key, int& out) {
        auto it = o.FindMember(key);
        if (it != o.MemberEnd() && it->value.IsInt()) out = it->value.GetInt();
    };
    auto readString = [](const rapidjson::Value& o, const char* key, std::string& out) {
        auto it = o.FindMember(key);
        if (it != o.MemberEnd() && it->value.IsString()) out = it->value.GetString();
    };
    for (const auto& o : doc.GetArray()) {
        if (!o.IsObject()) continue;
        PropInfo info;
        readInt(o, "id", info.id);
        readString(o, "nameKey", info.nameKey);
        readString(o, "icon", info.icon);
        readInt(o, "itemType", info.itemType);
        readString(o, "usingTip", info.usingTip);
        readString(o, "unlimitedTip", info.unlimitedTip);
        readInt(o, "av1", info.prices[0]);
        readInt(o, "av2", info.prices[1]);
        readInt(o, "av3", info.prices[2]);
        // If an id occurs twice, the list keeps both records and the map the later one.
        items_.push_back(info);
        itemMap_[info.id] = info;
    }
}

PropInfo PropConfig::findInfo(int id) const {
    auto it = itemMap_.find(id);
    return it == itemMap_.end() ? PropInfo{} : it->second;
}
