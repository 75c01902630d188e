// The level source format the level compiler reads: what a source becomes, and the authoring
// mistakes it refuses with the line they are on.
#include <gtest/gtest.h>

#include "LevelSource.h"

namespace {

// Holds every kind of entry once, along with a full-line comment, a trailing comment and an
// indented map row. Row 0 has 11 cells and row 1 has 10, as the format demands.
const char* kGood = R"(# a small board
id 12
target loong   # save the dragons
nyan 3 5
nexts R b 1281
map
R . $ + B Y G P C O 65
 r y . . . . . . . 2113
)";

TEST(LevelSource, CompilesEveryField) {
    bubble::level_info level;
    std::string error;
    ASSERT_TRUE(LevelSource::parse(kGood, level, error)) << error;
    EXPECT_EQ(level.id(), 12);
    EXPECT_EQ(level.targettype(), 1);
    // The two numbers of "nyan 3 5" are packed into one as 3 * 1000 + 5.
    EXPECT_EQ(level.nyan(), 3005);
    ASSERT_EQ(level.nexts().kind_size(), 3);
    EXPECT_EQ(level.nexts().kind(0), 1 * 64 + 1);
    // A lower-case letter is the same ball with bit 11 set: b is 129 + 2048 = 2177. A plain number
    // such as 1281 is taken as it stands.
    EXPECT_EQ(level.nexts().kind(1), 2 * 64 + 1 + (1 << 11));
    EXPECT_EQ(level.nexts().kind(2), 1281);
    ASSERT_EQ(level.map().vec_size(), 2);
    const auto& row0 = level.map().vec(0);
    ASSERT_EQ(row0.kind_size(), 11);
    std::vector<int> kinds(row0.kind().begin(), row0.kind().end());
    // The letters R B Y G P C O count from 1 to 7, each times 64 plus 1, so O is 7 * 64 + 1 = 449.
    // A dot is the empty cell 0.
    EXPECT_EQ(kinds, (std::vector<int>{65, 0, 20, 21, 129, 193, 257, 321, 385, 449, 65}));
    EXPECT_EQ(level.map().vec(1).kind(0), 65 + (1 << 11));
    EXPECT_EQ(level.map().vec(1).kind(1), 193 + (1 << 11));
}

struct BadSource {
    const char* name;
    std::string text;
    // Compared as a whole, line number included, so rewording a message in the parser means
    // changing it here.
    std::string error;
};

class LevelSourceRejects : public ::testing::TestWithParam<BadSource> {};

TEST_P(LevelSourceRejects, NamesTheLine) {
    bubble::level_info level;
    std::string error;
    EXPECT_FALSE(LevelSource::parse(GetParam().text, level, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, LevelSourceRejects,
    ::testing::Values(
        BadSource{"ShortEvenRow", "id 1\ntarget clear\nmap\nR R R\n", "line 4: row 0 has 3 cells, not 11"},
        BadSource{"OddRowOfEleven", "id 1\ntarget 0\nmap\n. . . . . . . . . . .\n. . . . . . . . . . .\n",
                  "line 5: row 1 has 11 cells, not 10"},
        BadSource{"UnknownCell", "id 1\ntarget 0\nmap\nR R R R R X R R R R R\n",
                  "line 4: unknown cell \"X\""},
        BadSource{"UnknownTarget", "id 1\ntarget win\n",
                  "line 2: target is one of clear, loong, nyan, coins"},
        BadSource{"EmptyNext", "id 1\ntarget 0\nnexts R .\n", "line 3: unknown next ball \".\""},
        BadSource{"NoId", "target 0\n", "line 1: no id"},
        BadSource{"UnknownEntry", "id 1\nshots 30\n", "line 2: unknown entry \"shots\""}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
