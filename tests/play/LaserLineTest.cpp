#include <gtest/gtest.h>

#include <cmath>

#include "tests/play/PlayFixture.h"
#include "ui/game/LaserLine.h"

// The aim line node: redraws only on a change, its pictures and spark colours by colour id.
namespace {

class AimLine : public PlayFixture {
protected:
    LaserLine* makeLine() {
        LaserLine* line = LaserLine::create();
        scene()->addChild(line);
        return line;
    }
};

TEST_F(AimLine, RedrawsOnlyWhenAValueChanges) {
    LaserLine* line = makeLine();
    const int start = line->getRedrawCount();
    line->setRadian(1.f);
    line->setRadian(1.f);
    line->setLength(800.f);
    line->setLength(800.f);
    line->setReboundState(true);  // already on
    EXPECT_EQ(line->getRedrawCount(), start + 2);
    line->setLength(-1.f);  // the board's "no length" (a laser ball)
    EXPECT_FLOAT_EQ(line->getLength(), 3000.f);
    EXPECT_FLOAT_EQ(line->getGeometry().end.y, 3000.f * std::sin(1.f));
}

TEST_F(AimLine, PicturesAndSparksFollowTheColourAndColourBlindMode) {
    EXPECT_EQ(LaserLine::linePicture(4, false), "res/game/img/laserline/laserline_04.png");
    EXPECT_EQ(LaserLine::linePicture(4, true), "res/game/img/laserline/laserline_04c.png");
    EXPECT_EQ(LaserLine::linePicture(6, true), "res/game/img/laserline/laserline_06c.png");
    EXPECT_EQ(LaserLine::linePicture(2, true), "res/game/img/laserline/laserline_02.png");
    EXPECT_EQ(LaserLine::linePicture(99, false), "res/game/img/laserline/laserline_99.png");
    LaserLine* line = makeLine();
    EXPECT_FLOAT_EQ(line->sparkColor(9).g, 1.f);  // ids of 8 and up spark white
    EXPECT_FLOAT_EQ(line->sparkColor(1).r, 1.f);
    EXPECT_NEAR(line->sparkColor(6).r, 75.f / 255.f, 1e-4f);
    GameData::getInstance()->setColorBlindState(true);
    eng::NotificationCenter::getInstance()->postNotification("noti_ball_update_colorblind_mode");
    EXPECT_NEAR(line->sparkColor(6).r, 55.f / 255.f, 1e-4f);  // at once, while aiming
    GameData::getInstance()->setColorBlindState(false);
    line->setLineColor(7);
    EXPECT_EQ(line->getLineColor(), 7);
    line->setLineColor(42);  // no such picture: the line keeps its look, the id is taken
    EXPECT_EQ(line->getLineColor(), 42);
}

}  // namespace
