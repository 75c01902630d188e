/*
 * Checks how GameConfig fits a 720 x 1280 design device to windows of other shapes. Each table row
 * sets a frame size, runs the fit and compares both the stored figures and the size applied to the
 * Director. A separate test shows that the fit is kept once the instance exists, so the frame and
 * device sizes have to be set first.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"

namespace {

// The design size is the frame divided by the smaller of its two ratios to the device. For 1080 x
// 2340 these are 1.5 and 1.83, so the design is 720 x 1560 and the background scale 1560 / 1280 =
// 1.21875. In the rows wider than the device, hScale is the device width over the design width:
// 720 / 960 = 0.75.
struct FitCase {
    float frameW, frameH;
    float designW, designH;
    float bgScale, wScale, hScale;
};

class ScreenFitTest : public AppFixture, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ScreenFitTest, FitsTheDesignDeviceToTheWindow) {
    const FitCase& c = GetParam();
    eng::Director::getInstance()->setFrameSize(c.frameW, c.frameH);
    GameConfig::setDesignDeviceSize(eng::Size(720.f, 1280.f));
    GameConfig::adpativeScreen();
    GameConfig* config = GameConfig::getInstance();
    EXPECT_NEAR(config->getDesignResolutionSize().width, c.designW, 0.01f);
    EXPECT_NEAR(config->getDesignResolutionSize().height, c.designH, 0.01f);
    EXPECT_NEAR(config->getBgScale(), c.bgScale, 0.001f);
    EXPECT_NEAR(config->getDesignWScale(), c.wScale, 0.001f);
    EXPECT_NEAR(config->getDesignHScale(), c.hScale, 0.001f);
    const eng::Size applied = eng::Director::getInstance()->getWinSize();
    EXPECT_NEAR(applied.width, c.designW, 0.01f);
    EXPECT_NEAR(applied.height, c.designH, 0.01f);
    EXPECT_EQ(eng::Director::getInstance()->getResolutionPolicy(), eng::ResolutionPolicy::SHOW_ALL);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFitTest,
                         ::testing::Values(FitCase{720, 1280, 720, 1280, 1, 1, 1},
                                           FitCase{1080, 1920, 720, 1280, 1, 1, 1},
                                           FitCase{1080, 2340, 720, 1560, 1.21875f, 1, 1.21875f},
                                           FitCase{1536, 2048, 960, 1280, 1.3333f, 1.3333f, 0.75f},
                                           FitCase{1280, 720, 2275.56f, 1280, 3.1605f, 3.1605f, 0.3164f}));

TEST_F(AppFixture, ScreenFitIsComputedOnceAtCreation) {
    eng::Director::getInstance()->setFrameSize(1536.f, 2048.f);
    GameConfig::setDesignDeviceSize(eng::Size(720.f, 1280.f));
    GameConfig* config = GameConfig::getInstance();
    eng::Director::getInstance()->setFrameSize(1080.f, 2340.f);
    EXPECT_EQ(GameConfig::getInstance(), config);
    // The new 1080 x 2340 frame would give a width of 720; 960 is still the fit of the first
    // frame.
    EXPECT_FLOAT_EQ(config->getDesignResolutionSize().width, 960.f);
    // Only the wider-than-device case reads DesignWScale for the design scale.
    EXPECT_NEAR(config->getDesignScale(), 0.75f, 0.001f);
}

}  // namespace
