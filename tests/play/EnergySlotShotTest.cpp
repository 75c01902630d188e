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
#include "ui/base/CsbNode.h"
#include "ui/game/PowerSlotView.h"

// The energy slot drawn for real beside the shooter through a level's life: empty, half full, a
// cleared ball's dots and a fallen ball with its tail flying in, a fed ball's whirl, and the full
// slot's burst. The pictures are left in the test output.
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
};

TEST_F(EnergySlotShot, EmptyHalfFullDotsAFallenBallTheWhirlAndTheFullBurst) {
    if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    drawOnSurfaceWith({"res/game/plist/ball.plist", "res/game/plist/game.plist",
                       "res/game/plist/shooter.plist", "res/game/plist/energycontainer.plist"});
    GameData::getInstance()->setEnergyNeedLevelId(1);
    ShooterView* s = startLevel({{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3}, {2, 3, 4, 1, 2, 3, 4, 1, 2, 3}}, 20);
    board_->setPosition(360.f, 0.f);
    PowerSlotView* slot = board_->getPowerSlotView();
    stepFrames(60);
    ASSERT_TRUE(slot->isVisible());
    savePicture("play_energy_slot_empty.png");

    ASSERT_TRUE(slot->hasSwallow(50.f));
    slot->addArrivedCharge(50.f);
    stepFrames(40);
    EXPECT_FLOAT_EQ(slot->getFillSprite()->getScaleY(), 0.5f);
    savePicture("play_energy_slot_half.png");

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
    stepFrames(120);
    EXPECT_FALSE(slot->getFullNode()->isVisible());
    ASSERT_FALSE(s->getBallVec().empty());
    EXPECT_EQ(s->getBallVec()[0]->getKindType(), BaseBall::KIND_ENERGY);
}

}  // namespace
