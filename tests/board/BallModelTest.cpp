/*
 * Checks the ball model without a board: how a kind word, a single int, splits into fields, and
 * how balls built from it by BallFactory derive life, depth and shield state from those fields.
 * The word is the shared state, and setters write back into it, so several tests change a ball and
 * then decode getKind() to see the result. Life has an order to keep: the tests call updateLife()
 * before they read getLife() or apply loselife(). The codec tests need no engine, while the ball
 * tests run on BallModel, which sets up GameData once the engine is up.
 */
#include <gtest/gtest.h>

#include "data/GameData.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BaseBall.h"
#include "game/balls/SlabstoneBall.h"
#include "tests/support/EngineFixture.h"

class BallModel : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameData::getInstance(true);
    }
};

struct WordCase {
    const char* what;
    int word;
    KindFields expected;
};

class KindWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(KindWord, DecodesAsTheGameReadsIt) {
    const auto& c = GetParam();
    const KindFields f = kindword::decode(c.word);
    EXPECT_EQ(f.kindType, c.expected.kindType) << c.what;
    EXPECT_EQ(f.ballValue, c.expected.ballValue) << c.what;
    EXPECT_EQ(f.loongState, c.expected.loongState) << c.what;
    EXPECT_EQ(f.defState, c.expected.defState) << c.what;
    EXPECT_EQ(f.randState, c.expected.randState) << c.what;
    EXPECT_EQ(f.iceState, c.expected.iceState) << c.what;
    EXPECT_EQ(f.cloudState, c.expected.cloudState) << c.what;
    EXPECT_EQ(f.colorState, c.expected.colorState) << c.what;
    EXPECT_EQ(f.knotState, c.expected.knotState) << c.what;
}

// Expected fields run in the order kind, value, dragon, shield, random, ice, cloud, second colour,
// knot. The kind takes the low six bits and the value starts at bit 6, so plain blue is 2 * 64 + 1
// = 129. Decoding also normalises: shield bits 3 become 1, ice bits 3 become 1, and a second
// colour of 4 is dropped when dragon bit 11 is set.
INSTANTIATE_TEST_SUITE_P(
    Words, KindWord,
    ::testing::Values(
        WordCase{"plain blue", 2 * 64 + 1, {1, 2, 0, 0, 0, 0, 0, 0, 0}},
        WordCase{"shield bits 3 read as closed", 1 | (3 << 12), {1, 0, 0, 1, 0, 0, 0, 0, 0}},
        WordCase{"ice 2 and 3 are one layer", 1 | (3 << 15), {1, 0, 0, 0, 0, 1, 0, 0, 0}},
        WordCase{"a dragon has no second colour", 1 | (1 << 11) | (4 << 18), {1, 0, 1, 0, 0, 0, 0, 0, 0}},
        WordCase{"every field",
                 1 | (7 << 6) | (1 << 14) | (1 << 17) | (5 << 18) | (1 << 23) | (2 << 12),
                 {1, 7, 0, 2, 1, 0, 1, 5, 1}},
        WordCase{"high bits ignored", static_cast<int>(0xff000000u) | 10, {10, 0, 0, 0, 0, 0, 0, 0, 0}}));

TEST(KindWordCodec, EncodeIsTheInverseOfAPlainDecode) {
    // Only words that decode does not normalise can make the round trip. A word with shield bits
    // 3, ice bits 3 or high bits set would come back different, so none is listed here.
    for (int word :
         {1, 2 * 64 + 1, 4 | (3 << 6) | (1 << 15), 1 | (5 << 18) | (1 << 23), 15 | (4 << 6) | (1 << 17)})
        EXPECT_EQ(kindword::encode(kindword::decode(word)), word) << word;
}

TEST_F(BallModel, SettersKeepTheWordInStepAndTheUnusedBits) {
    // Bits 24 to 31 belong to no field. The 0x5a there is a marker that must survive the three
    // setters, so a setter may not rebuild the word from the decoded fields alone.
    BaseBall* ball = BallFactory::createBall(static_cast<int>(0x5a000000u) | kindword::colorBall(3));
    ASSERT_NE(ball, nullptr);
    ball->setIceState(1);
    ball->setKnotState(1);
    ball->setBallValue(6);
    EXPECT_EQ(ball->getKind() & static_cast<int>(0xff000000u), static_cast<int>(0x5a000000u));
    EXPECT_EQ(kindword::decode(ball->getKind()).iceState, 1);
    EXPECT_EQ(kindword::decode(ball->getKind()).knotState, 1);
    EXPECT_EQ(kindword::decode(ball->getKind()).ballValue, 6);
    const int before = ball->getKind();
    ball->setKind(before);  // the same word changes nothing
    EXPECT_EQ(ball->getKind(), before);
}

// A refused setter reports nothing; the only sign is that the getter still returns 0.
TEST_F(BallModel, SetterGuardsLeaveTheBallAsItWas) {
    BaseBall* red = BallFactory::createBall(kindword::colorBall(1));
    red->setColorState(1);  // its own colour
    EXPECT_EQ(red->getColorState(), 0);
    red->setCloudState(1);
    red->setLoongState(1);  // no dragon under a cloud
    EXPECT_EQ(red->getLoongState(), 0);
    BaseBall* stone = BallFactory::createBall(static_cast<int>(BaseBall::KIND_STONE));
    stone->setRandState(1);
    stone->setColorState(2);
    EXPECT_EQ(stone->getRandState(), 0);
    EXPECT_EQ(stone->getColorState(), 0);
}

struct LifeCase {
    const char* what;
    int word;
    int life;
};
class BallLife : public BallModel, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(BallLife, ComesFromTheKindWord) {
    BaseBall* ball = BallFactory::createBall(GetParam().word);
    ASSERT_NE(ball, nullptr);
    ball->updateLife();
    EXPECT_EQ(ball->getLife(), GetParam().life) << GetParam().what;
}

// Life starts from 1 for a colour ball and from the hit count for wood; ice adds 1000 and a closed
// shield 100. The shield wins over the ice: wood 3 with both is 3 + 100 = 103, not 1103. An iced
// stone stays at 101.
INSTANTIATE_TEST_SUITE_P(Kinds, BallLife,
                         ::testing::Values(LifeCase{"plain", kindword::colorBall(2), 1},
                                           LifeCase{"iced", kindword::colorBall(2) | (1 << 15), 1001},
                                           LifeCase{"wood 3 iced", 4 | (3 << 6) | (1 << 15), 1003},
                                           LifeCase{"wood 3 shielded", 4 | (3 << 6) | (1 << 12) | (1 << 15),
                                                    103},
                                           LifeCase{"iced stone", 5 | (1 << 15), 101},
                                           LifeCase{"helm", 18, 101}, LifeCase{"wood without hits", 4, 0}));

TEST_F(BallModel, HitsFollowTheLifeRules) {
    BaseBall* wood = BallFactory::createBall(4 | (3 << 6) | (1 << 15));
    wood->updateLife();
    wood->loselife(false);
    EXPECT_EQ(wood->getLife(), 3);  // the ice breaks first
    wood->loselife(false);
    EXPECT_EQ(wood->getLife(), 2);
    BaseBall* stone = BallFactory::createBall(5);
    stone->updateLife();
    // Five plain hits leave the stone at 101; loselife(true) then takes it to 0 in one call, not
    // to 100.
    for (int i = 0; i < 5; ++i) stone->loselife(false);
    EXPECT_EQ(stone->getLife(), 101);
    stone->loselife(true);
    EXPECT_EQ(stone->getLife(), 0);
    BaseBall* slab = BallFactory::createBall(16);
    slab->updateLife();
    slab->loselife(true);
    EXPECT_EQ(slab->getLife(), 1);  // invincible: no hit counts
}

TEST_F(BallModel, DepthComesFromTheCell) {
    BaseBall* ball = BallFactory::createBall(kindword::colorBall(1));
    EXPECT_EQ(ball->getLocalZOrder(), 0);
    ball->setPos(2, 3);
    // Depth is row * 11 + col, here 2 * 11 + 3 = 25. A cloud or kind 20 adds 1100, which lifts the
    // ball over plain ones in rows 0 to 99. A default _Pos counts as 3300 instead.
    EXPECT_EQ(ball->getLocalZOrder(), 25);
    ball->setCloudState(1);
    EXPECT_EQ(ball->getLocalZOrder(), 1125);
    BaseBall* gold = BallFactory::createBall(20);
    gold->setPos(0, 0);
    EXPECT_EQ(gold->getLocalZOrder(), 1100);
    gold->setPos(_Pos());
    EXPECT_EQ(gold->getLocalZOrder(), 3300 + 1100);
}

TEST_F(BallModel, TheFactoryRefusesKindsWithoutABall) {
    for (int kind : {13, 22, 27, 40, 63}) EXPECT_EQ(BallFactory::createBall(kind), nullptr) << kind;
    for (int kind = 0; kind <= 26; ++kind) {
        if (kind == 13 || kind == 22) continue;
        BaseBall* ball = BallFactory::createBall(kind);
        ASSERT_NE(ball, nullptr) << kind;
        EXPECT_EQ(ball->getKindType(), kind);
    }
}

TEST_F(BallModel, BoosterBallsCarryTheirOwnColours) {
    BaseBall* laser = BallFactory::createBall(26);
    EXPECT_EQ(laser->getLaserColorId(), 99);
    EXPECT_EQ(laser->getTailColor(), eng::Color3B(170, 35, 160));
    EXPECT_FLOAT_EQ(laser->getClearDelay(), 1.0f);
    EXPECT_TRUE(laser->getShooterSelfDestroy());
}

TEST_F(BallModel, TheShieldTogglesAtTheTurnsEndUnlessIcedOrDying) {
    BaseBall* ball = BallFactory::createBall(kindword::colorBall(1) | (1 << 12));
    // Each call stands for one turn's end: the shield goes 1, 2, 1, and once the ball is iced it
    // stays at 1.
    ball->onMapPositionFinish(nullptr);
    EXPECT_EQ(ball->getDefState(), 2);
    ball->onMapPositionFinish(nullptr);
    EXPECT_EQ(ball->getDefState(), 1);
    ball->setIceState(1);
    ball->onMapPositionFinish(nullptr);
    EXPECT_EQ(ball->getDefState(), 1);
}

TEST_F(BallModel, ASlabKnowsItsPartnerCells) {
    // Value 0 lays the slab along its row, so the partners share row 4's neighbour columns in row
    // 2, left cell first.
    auto* slab = dynamic_cast<SlabstoneBall*>(BallFactory::createBall(16 | (0 << 6)));
    ASSERT_NE(slab, nullptr);
    slab->setPos(2, 4);
    const auto cells = slab->getSubPosOffsetVec();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0], _Pos(2, 3));
    EXPECT_EQ(cells[1], _Pos(2, 5));
}
