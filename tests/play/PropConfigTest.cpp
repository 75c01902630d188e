/*
 * Feeds small JSON texts to PropConfig::parseJson and reads the result back in two ways: getItems
 * gives the records in order, findInfo looks one up by id. A lookup that finds nothing gives a
 * record with id -1, so the id has to be checked before the rest is used. The last test loads the
 * game's own table with loadConfig and checks the entries the booster bar needs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"
#include "ui/game/PropConfig.h"

// The booster table read from its JSON text: what a record takes, what it leaves at the default, and
// what a broken or odd table gives.

namespace {

// A text and the number of records it must give. The name becomes the test's suffix, so gtest
// needs it unique and made of letters, digits or underscores.
struct TableCase {
    const char* name;
    const char* text;
    size_t records;
};

class BrokenTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(BrokenTables, GiveTheRecordsThatCanBeRead) {
    PropConfig* config = PropConfig::getInstance(true);
    config->parseJson(GetParam().text);
    EXPECT_EQ(config->getItems().size(), GetParam().records);
}

// A root that is no array gives nothing, and a malformed text gives nothing even for the part
// before the break. In NonObjectsSkipped one of the five elements is an object, so one record is
// left.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenTables,
    ::testing::Values(TableCase{"Empty", "", 0}, TableCase{"EmptyArray", "[]", 0},
                      TableCase{"RootObject", R"({"id": 104})", 0}, TableCase{"RootString", R"("104")", 0},
                      TableCase{"Malformed", R"([{"id": 104,)", 0},
                      TableCase{"NonObjectsSkipped", R"([1, "x", null, {"id": 101}, []])", 1}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PropTable, ARecordTakesItsKeysAndLeavesTheRestAtTheDefault) {
    PropConfig* config = PropConfig::getInstance(true);
    // Three prices are given for four places: av1 to av3 fill prices[0] to prices[2], and
    // prices[3] stays 0. The key "extra" has no field and must do no harm.
    config->parseJson(R"([{"id": 104, "icon": "bomb", "av1": 50, "av2": 140, "av3": 220, "extra": true}])");
    const PropInfo info = config->findInfo(104);
    EXPECT_EQ(info.id, 104);
    EXPECT_EQ(info.icon, "bomb");
    EXPECT_EQ(info.prices, (std::array<int, 4>{50, 140, 220, 0}));
    EXPECT_TRUE(info.nameKey.empty());
    EXPECT_TRUE(info.usingTip.empty());
    EXPECT_TRUE(info.unlimitedTip.empty());
    EXPECT_EQ(info.itemType, -1);
}

TEST(PropTable, WrongTypedValuesKeepTheDefaults) {
    PropConfig* config = PropConfig::getInstance(true);
    // Nothing is converted: "104" does not become 104, and 12.5 is not cut to 12.
    config->parseJson(R"([{"id": "104", "icon": 7, "av1": 12.5, "av2": "140", "av3": true}])");
    // A lookup of -1 cannot tell a record stored under -1 from a miss, so the size is what proves
    // that the record was kept.
    ASSERT_EQ(config->getItems().size(), 1u);
    const PropInfo info = config->findInfo(-1);  // no usable id: stored under -1
    EXPECT_EQ(info.id, -1);
    EXPECT_TRUE(info.icon.empty());
    EXPECT_EQ(info.prices, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(config->findInfo(104).id, -1);
}

TEST(PropTable, DuplicatesStayInFileOrderAndTheLaterWinsTheLookup) {
    PropConfig* config = PropConfig::getInstance(true);
    config->parseJson(R"([{"id": 101, "icon": "a"}, {"id": 102}, {"id": 101, "icon": "b"}])");
    // The list keeps both records of id 101, while the lookup gives the one read last.
    const auto items = config->getItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].icon, "a");
    EXPECT_EQ(items[2].icon, "b");
    EXPECT_EQ(config->findInfo(101).icon, "b");
    EXPECT_EQ(config->findInfo(105).id, -1);
}

TEST(PropTable, ASecondReadForgetsTheFirstTable) {
    PropConfig* config = PropConfig::getInstance(true);
    config->parseJson(R"([{"id": 101, "av1": 150}])");
    // Had the first table stayed, 101 would still be found beside 102.
    config->parseJson(R"([{"id": 102, "av1": 150}])");
    EXPECT_EQ(config->findInfo(101).id, -1);
    EXPECT_EQ(config->findInfo(102).id, 102);
}

// Gives the engine's set-up to the test that reads the game's table; the parsing tests above run
// without it.
class PropTableFile : public eng_test::EngineFixture {};

TEST_F(PropTableFile, TheGamesOwnTableHasTheFourBarBoostersPriced) {
    PropConfig* config = PropConfig::getInstance(true);
    config->loadConfig(nullptr);
    for (int id : {PropId::kLaser, PropId::kLightning, PropId::kClearColor, PropId::kBomb}) {
        const PropInfo info = config->findInfo(id);
        EXPECT_EQ(info.id, id);
        EXPECT_FALSE(info.icon.empty()) << id;
        // The first price alone must be set; the others may read as 0.
        EXPECT_GT(info.prices[0], 0) << id;
    }
}

}  // namespace
