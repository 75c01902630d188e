/*
 * Parses the level table from JSON text into rows that are looked up by level id. Each load
 * replaces the rows, then walks them once more and hands the ids of rows with certain course names
 * to GameData as unlock levels. Members that are absent or of the wrong type keep the defaults of
 * LevelConfig. Until a load has succeeded, lookups return null.
 */
#include "data/LevelConfigMgr.h"

#include <rapidjson/document.h>

#include <memory>

#include "data/DataFiles.h"
#include "data/GameData.h"
#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

namespace {

constexpr const char* kTablePath = "db/levelData.json";

// A member that is absent or not a 32-bit integer keeps the row's built-in value: a table row
// without "bubbles" or "logic" must still give a playable level.
void readInt(const rapidjson::Value& row, const char* name, int& field, int rowIndex) {
    auto it = row.FindMember(name);
    if (it == row.MemberEnd()) return;
    if (it->value.IsInt()) {
        field = it->value.GetInt();
        return;
    }
    eng::log("%s: row %d member \"%s\" is not an integer; using %d", kTablePath, rowIndex, name, field);
}

void readString(const rapidjson::Value& row, const char* name, std::string& field, int rowIndex) {
    auto it = row.FindMember(name);
    if (it == row.MemberEnd()) return;
    if (it->value.IsString()) {
        // The explicit length keeps text after an embedded null character, which a plain C string
        // copy would cut off.
        field.assign(it->value.GetString(), it->value.GetStringLength());
        return;
    }
    eng::log("%s: row %d member \"%s\" is not a string", kTablePath, rowIndex, name);
}

}  // namespace

LevelConfigMgr* LevelConfigMgr::getInstance(bool recreate) {
    return recreate ? eng::Singleton<LevelConfigMgr>::rebuild() : eng::Singleton<LevelConfigMgr>::get();
}

// The callback runs before init returns, and also when the text was unusable, so it does not
// signal success.
void LevelConfigMgr::init(const std::function<void()>& callback) {
    initWithData(readResourceText(kTablePath));
    if (callback) callback();
}

void LevelConfigMgr::initWithData(const std::string& text) {
    // Clearing first means a failed parse leaves no rows from an earlier load, while unlock levels
    // already set in GameData stay as they were.
    rows.clear();
    rapidjson::Document doc;
    if (!eng::parseJson(doc, text.data(), text.size()) || !doc.IsArray()) {
        eng::log("%s: not a JSON array; the level table is empty", kTablePath);
        return;
    }
    int index = 0;
    for (const auto& element : doc.GetArray()) {
        // Counted before the skip below, so logged row numbers are 1-based positions in the array:
        // after a non-object first element, the next is still row 2.
        ++index;
        if (!element.IsObject()) continue;
        LevelConfig row;
        readInt(element, "id", row.id, index);
        readString(element, "bg", row.bg, index);
        readString(element, "course", row.course, index);
        readInt(element, "bubbles", row.bubbles, index);
        readInt(element, "logic", row.logic, index);
        readInt(element, "score1", row.score1, index);
        readInt(element, "score2", row.score2, index);
        readInt(element, "score3", row.score3, index);
        readInt(element, "reward0", row.reward0, index);
        readInt(element, "num0", row.num0, index);
        readInt(element, "reward1", row.reward1, index);
        readInt(element, "num1", row.num1, index);
        readInt(element, "reward2", row.reward2, index);
        readInt(element, "num2", row.num2, index);
        readInt(element, "reward3", row.reward3, index);
        readInt(element, "num3", row.num3, index);
        rows.push_back(std::move(row));
    }

    // Later rows override earlier ones.
    GameData* data = GameData::getInstance(false);
    for (const auto& row : rows) {
        // File order decides, not the id: if row 20 and then row 12 name the same course, the
        // unlock level is 12.
        const std::string& c = row.course;
        if (c == "anim04_Energy")
            data->setEnergyNeedLevelId(row.id);
        else if (c == "anim25_Propblast")
            data->setPropBombUnlockLv(row.id);
        else if (c == "anim26_Propcolour")
            data->setPropClearUnlockLv(row.id);
        else if (c == "anim27_Proplightning")
            data->setPropLightUnlockLv(row.id);
        else if (c == "anim28_Proplaser")
            data->setPropLaserUnlockLv(row.id);
        else if (c == "xxxxxxx")
            data->setPropEnergyUnlockLv(row.id);
        else if (c == "xxxxxxxx")
            data->setPropSlotUnlockLv(row.id);
    }
}

// Scans from the front, so the first of several rows with one id wins. The pointer refers into the
// vector and dangles after the next load.
const LevelConfig* LevelConfigMgr::getLevelConfig(int id) const {
    for (const auto& row : rows)
        if (row.id == id) return &row;
    return nullptr;
}
