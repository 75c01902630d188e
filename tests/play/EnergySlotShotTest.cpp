#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "game/balls/BallFactory.h"
#include "tests/play/PlayFixture.h"
#include "tests/support/GlSurface.h"
#include "tests/support/Picture.h"
#include "ui/base/CsbNode.h"
#include "ui/game/PowerSlotView.h"

// The energy slot drawn for real beside the shooter through a level's life: empty, half full, a
// cleared ball's dots and a fallen ball with its tail flying in, a fed ball's whirl, and the full
// slot's burst. The glass's fill is checked in the pictures, which are left in the test output.
namespace {

class EnergySlotShot : public PlayFixture {
protected:
    // Slot children of a kind that are on screen.
    template <class T>
    int shown(PowerSlotView* slot) {
        int n = 0;
        for (eng::Node* child : slot->getChildren())
            if (dynamic_cast<T*>(child) && child->isVisible()) ++n;
        return n;
    }
    // The yellow of the slot's energy in the upper and the lower half of its glass, as drawn last
    // on the 720 x 1280 screen.
    struct Fill {
        int upper, lower;
    };
    static Fill fillPixels(PowerSlotView* slot) {
        const eng::Vec2 centre = slot->getFillSprite()->getParent()->convertToWorldSpace(eng::Vec2::ZERO);
        const int x = static_cast<int>(centre.x), y = 1280 - static_cast<int>(centre.y);
        const eng_test::Picture picture = eng_test::screenPicture();
        return {picture.count({x - 35, y - 35, x + 35, y - 5}, eng_test::isYellow),
                picture.count({x - 35, y + 5, x + 35, y + 35}, eng_test::isYellow)};
    }
};

TEST_F(EnergySlotShot, EmptyHalfFullDotsAFallenBallTheWhirlAndTheFullBurst) {
    if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    drawOnSurfaceWith({"res/game/plist/ball.plist", "res/game/plist/game.plist",
                       "res/game/plist/shooter.plist", "res/game/plist/energycontainer.plist"});
    GameData::getInstance()->setEnergyNeedLevelId(1);
    ShooterView* s = startLevel({{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3}, {2, 3, 4, 1, 2, 3, 4, 1, 2, 3}}, 20);
    board_->setPosition(360.f, 0.f);
    auto* slot = dynamic_cast<PowerSlotView*>(board_->getPowerSlotView());
    stepFrames(60);
    ASSERT_TRUE(slot->isVisible());
    savePicture("play_energy_slot_empty.png");
    const Fill empty = fillPixels(slot);
    EXPECT_LT(empty.upper + empty.lower, 50) << "an empty glass";

    ASSERT_TRUE(slot->hasSwallow(50.f));
    slot->addArrivedCharge(50.f);
    stepFrames(40);
    EXPECT_FLOAT_EQ(slot->getFillSprite()->getScaleY(), 0.5f);
    savePicture("play_energy_slot_half.png");
    const Fill half = fillPixels(slot);
    EXPECT_GT(half.lower, 1000) << "the lower half full";
    EXPECT_LT(half.upper, 50) << "the upper half empty";

    // Two cleared balls' dots (one of the bomb booster's) and a fallen ball on their way in.
    BaseBall* fallen = BallFactory::createBall(kindword::colorBall(4));
    fallen->updateValue();  // its colour, as the board's own balls have it
    fallen->setPosition(board_->getBall(1, 8)->getPosition() - eng::Vec2(0.f, 420.f));
    board_->getBallParent()->addChild(fallen);
    stepFrames(2);  // it takes on its look as a board ball does
    ASSERT_TRUE(slot->hasSwallow(11.f));
    slot->swallowClearDot(board_->getBall(0, 1), false);
    slot->swallowClearDot(board_->getBall(0, 9), true);
    ASSERT_TRUE(slot->hasSwallow(2.f));
    eng::NotificationCenter::getInstance()->postNotification("slot_swallow_drop_ball", fallen);
    stepFrames(9);
    EXPECT_EQ(shown<eng::ParticleSystemQuad>(slot), 2);
    EXPECT_NE(fallen->getChildByName("slot_tail"), nullptr) << "the fallen ball flies with its tail";
    savePicture("play_energy_slot_flights.png");
    stepFrames(60);
    EXPECT_EQ(slot->getDotsInFlight(), 0);
    EXPECT_FLOAT_EQ(slot->getShownEnergy(), 63.f);

    // A fed ring ball spins in.
    ASSERT_TRUE(waitReady());
    slot->onSlotTapped();
    stepFrames(22);
    EXPECT_TRUE(slot->getWhirlNode()->isVisible());
    savePicture("play_energy_slot_whirl.png");
    stepFrames(60);
    EXPECT_FALSE(slot->getWhirlNode()->isVisible());

    // Full: the burst, the container gone, the energy ball forming.
    ASSERT_TRUE(slot->hasSwallow(19.f));
    slot->addArrivedCharge(19.f);
    stepFrames(24);
    ASSERT_TRUE(slot->getFullNode()->isVisible());
    savePicture("play_energy_slot_full.png");
    const Fill full = fillPixels(slot);
    EXPECT_GT(full.upper, 500) << "the burst fills the glass to its top";
    EXPECT_GT(full.lower, 1000);
    stepFrames(120);
    EXPECT_FALSE(slot->getFullNode()->isVisible());
    ASSERT_FALSE(s->getBallVec().empty());
    EXPECT_EQ(s->getBallVec()[0]->getKindType(), BaseBall::KIND_ENERGY);
}

}  // namespace
