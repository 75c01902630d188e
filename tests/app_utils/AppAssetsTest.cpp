/*
 * Holds the asset tree against the names the running services use, so that a table, sheet, sound
 * or background that code asks for but the tree lacks fails here and not on a player's screen.
 * Where a service can give its own list, the test walks that list, and new entries are then
 * covered without a change here. Files are looked up through FileUtils, while pictures inside a
 * sheet are looked up in the frame cache after the sheet is loaded.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <set>
#include <string>
#include <vector>

#include "AppUtilsFixture.h"

namespace {

// What the application services name in the asset tree: every offered language's string table
// (with every key of the base table) and language sheet (with the pictures the dialogs ask for),
// the loader's sounds and lists, and the backgrounds the "bg_img" rule can pick.
class AppAssets : public AppUtilsFixture {
protected:
    // Uses EXPECT throughout because ASSERT cannot be used in a function that returns a value. A
    // file that does not parse is reported and yields an empty set, so the caller then reports its
    // keys as lacking too.
    static std::set<std::string> keysOf(const std::string& path) {
        std::set<std::string> keys;
        const std::string text = eng::FileUtils::getInstance()->getStringFromFile(path);
        tinyxml2::XMLDocument doc;
        EXPECT_EQ(doc.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS) << path;
        // Returns before the root's name is read, since a failed parse can leave no root element.
        if (!doc.RootElement()) return keys;
        EXPECT_STREQ(doc.RootElement()->Name(), "string") << path;
        for (auto* item = doc.RootElement()->FirstChildElement("item"); item;
             item = item->NextSiblingElement("item")) {
            EXPECT_NE(item->Attribute("value"), nullptr) << path;
            // An item without a key is passed over, and a repeated key counts once.
            if (item->Attribute("key")) keys.insert(item->Attribute("key"));
        }
        return keys;
    }
};

TEST_F(AppAssets, OfferedLanguagesHaveTheirTablesAndSheets) {
    MultiLanguageManager::getInstance()->init("db/language_support.json");
    const auto& offered = MultiLanguageManager::getInstance()->getDisplayNameList();
    // Must stop the test when it fails, because the next line reads the first entry.
    ASSERT_GE(offered.size(), 3u) << "English and at least two others";
    EXPECT_EQ(offered[0].type, LANGUAGE_ENGLISH);

    std::set<std::string> base = keysOf("config/strMap.xml");
    base.erase("game_name");  // the game's name is the same in every language
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const auto& info : offered) {
        const std::string name = MultiLanguageManager::toString(info.type);
        EXPECT_FALSE(info.name.empty()) << name;
        const std::set<std::string> keys = keysOf("db/language/" + name + ".xml");
        // The check runs one way: a language may hold keys that the base table lacks.
        for (const auto& key : base) EXPECT_TRUE(keys.count(key)) << name << " lacks " << key;

        const std::string sheet = "res/common/plist/lan/" + name;
        ASSERT_TRUE(eng::FileUtils::getInstance()->isFileExist(sheet + ".plist")) << sheet;
        ASSERT_TRUE(eng::FileUtils::getInstance()->isFileExist(sheet + ".png")) << sheet;
        // The frame names carry the language, as in res/common/img/lan/french/yes.png, so sheets
        // loaded earlier in the loop cannot satisfy a later language.
        frames->addSpriteFramesWithFile(sheet + ".plist");
        for (const char* key : {"yes", "no", "label_tips_title"})
            EXPECT_NE(frames->getSpriteFrameByName("res/common/img/lan/" + name + "/" + key + ".png"),
                      nullptr)
                << name << ": " << key;
    }
}

TEST_F(AppAssets, StringTablesSitAtTheResourceRoot) {
    const std::string root = eng::FileUtils::getInstance()->getDefaultResourceRootPath();
    // The root is put in front of each path, so a copy found only along the 720p search path does
    // not count.
    for (const char* path : {"config/strMap.xml", "db/language_support.json", "db/language/english.xml"})
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(root + path)) << path;
}

// What the loader's common list names and the tree holds today (the rest belongs to screens still to
// come, and the loader passes over what is missing).
TEST_F(AppAssets, TheCommonListsPicturesAndSheetsOfTheFirstScreensAreThere) {
    for (const auto& entry : ResMgr::getInstance()->getCmnResInfoVec()) {
        if (entry.path == "res/edit/plist/edit" || entry.path == "res/home/plist/dailybonus") continue;
        // Sheets are listed without an extension, so "res/game/plist/game" would be looked up as
        // "res/game/plist/game.plist"; other entries already carry theirs.
        const std::string file = entry.kind == ResMgr::kSheet ? entry.path + ".plist" : entry.path;
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(file)) << file;
    }
}

TEST_F(AppAssets, EverySoundTheLoaderPreloadsIsThere) {
    const auto& sounds = ResMgr::getInstance()->getSoundList();
    // Fixes the length of the list: adding or dropping a preloaded sound means changing this
    // number as well.
    EXPECT_EQ(sounds.size(), 36u);
    for (const auto& entry : sounds) {
        EXPECT_EQ(entry.kind, ResMgr::kSound);
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(entry.path + ".ogg")) << entry.path;
    }
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist("audio/e_Button.ogg"))
        << "the layout buttons' click";
}

TEST_F(AppAssets, EveryBackgroundTheRuleCanPickIsThere) {
    // Tries eight levels, 1, 21, 41 and so on up to 141; the next step, 161, is past the limit.
    for (int level = 1; level <= 160; level += 20) {
        const std::string picture = ResMgr::backgroundPicture(ResMgr::kDefaultBgRule, level);
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(picture)) << picture;
    }
}

TEST_F(AppAssets, AShotsTailFindsItsPicturesInThePlaySheet) {
    auto* frames = eng::SpriteFrameCache::getInstance();
    // The fixture empties the frame cache before each test, so frames loaded by another test
    // cannot stand in for this sheet's.
    frames->addSpriteFramesWithFile("res/game/plist/game.plist");
    for (const char* name :
         {"res/game/img/mask.png", "res/game/img/bub_tail.png", "res/game/img/bub_tail_mask.png"})
        EXPECT_NE(frames->getSpriteFrameByName(name), nullptr) << name;
}

}  // namespace
