// The fixture later layers stand on: a fresh data folder per test, a running scene at the game's
// design size, and a seeded random generator.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

namespace {
std::string gPreviousFolder;
int gFirstDraw = -1;
}  // namespace

class Fixture : public eng_test::EngineFixture {};

// Run twice: each run must see a new empty folder, the previous one gone, and the same random draw.
TEST_F(Fixture, EachTestGetsAFreshDataFolderAndTheSameRandomSequence) {
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            TearDown();
            SetUp();
        }
        std::string folder = writablePath();
        EXPECT_EQ(eng::FileUtils::getInstance()->getWritablePath(), folder);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_TRUE(std::filesystem::is_empty(folder));
        if (!gPreviousFolder.empty()) {
            EXPECT_NE(folder, gPreviousFolder);
            EXPECT_FALSE(std::filesystem::exists(gPreviousFolder));
        }
        ASSERT_TRUE(eng::FileUtils::getInstance()->writeStringToFile("x", folder + "left-behind.txt"));
        gPreviousFolder = folder;

        int draw = eng::Random::random_int(0, 1000000);
        if (gFirstDraw < 0) gFirstDraw = draw;
        EXPECT_EQ(draw, gFirstDraw);

        ASSERT_NE(scene(), nullptr);
        EXPECT_TRUE(scene()->isRunning());
        EXPECT_EQ(eng::Director::getInstance()->getWinSize(), eng::Size(720, 1280));
    }
}
