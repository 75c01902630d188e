// The reward dialogs drawn for real over a home background; the pictures are left in the test
// output to be looked at, and a few pixels are checked where a player's eye goes first.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "engine/base/MissRecorder.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "feature/reward/RewardDialog.h"
#include "feature/shop/EarnGoldUI.h"
#include "feature/shop/ShopConfigMgr.h"
#include "feature/shop/ShopDialog.h"
#include "feature/starbox/SatrBoxEarnDialog.h"
#include "feature/starbox/StarBoxDataMgr.h"
#include "feature/starbox/StarBoxPreviewDialog.h"
#include "feature/starbox/StarBoxUI.h"
#include "tests/support/GlSurface.h"
#include "ui/base/CsbNode.h"
#include "utils/MultiLanguageManager.h"

namespace {

// A test has to call shot() before it samples a colour, because pixel() and buttonPixel() read the
// picture kept in rgba_ and not the live screen. The tests end by asking MissRecorder for an empty
// list, so a picture that was drawn with something not found fails as well.
class RewardsShot : public RewardsFixture {
protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        ENG_TEST_REQUIRE_GL_SURFACE();
        user_ = std::make_unique<eng_test::GlSurfaceUser>();
        eng_test::drawScenesOnSurface();
        // The pictures loaded before the surface existed have no GL texture: load them again.
        eng::SpriteFrameCache::destroyInstance();
        // Frames and textures are both dropped before loadSheets(), so that the sheets are read
        // again instead of being found in a cache.
        eng::TextureCache::destroyInstance();
        loadSheets();
        // Clears what was recorded up to here, so the check at the end of a test covers the
        // background and the test's own drawing but not the set-up before them.
        eng::MissRecorder::getInstance()->clear();
        if (eng::Sprite* bg = eng::Sprite::create("res/common/img/gamebg1.jpg")) {
            mgr()->getHomeRootNode()->addChild(bg);
        }
    }
    // The order matters: the dialogs are closed and one step is run while user_ still holds the
    // surface, then the surface is given up, and the base fixture goes last.
    void TearDown() override {
        mgr()->closeAllDialogs();
        step();
        user_.reset();
        RewardsFixture::TearDown();
    }
    // Saves the screen as build/test-output/<name>.png and keeps its pixels for samples.
    void shot(const std::string& name) {
        int w = 0, h = 0;
        ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba_, w, h));
        // pixel() steps 720 pixels per row, so another width would make its samples land in the
        // wrong place.
        ASSERT_EQ(w, 720);
        // The fourth byte of a pixel is its alpha. Setting it to 255 keeps the saved picture
        // opaque, whatever alpha the drawing left on the screen.
        for (size_t i = 3; i < rgba_.size(); i += 4) rgba_[i] = 255;
        const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/" + name + ".png";
        EXPECT_TRUE(eng::Image::savePNG(out, rgba_.data(), w, h)) << out;
    }
    // The pixel a little inside the left end of a button, where no caption sits.
    const uint8_t* buttonPixel(eng::Node* button) const {
        // World coordinates start at the bottom left corner, while pixel() counts from the centre
        // of a 720 by 1280 screen, so half of each side is taken off. A world point of (384, 640)
        // becomes pixel(24, 0).
        const eng::Vec2 p =
            button->convertToWorldSpace(eng::Vec2(24.f, button->getContentSize().height / 2.f));
        return pixel(p.x - 360.f, p.y - 640.f);
    }
    // The pixel at design coordinates from the screen's centre.
    const uint8_t* pixel(float x, float y) const {
        // Design y grows upwards and picture rows grow downwards, hence 640 - y. For pixel(-265,
        // -270) the column is 95 and the row 910, so the byte offset is (910 * 720 + 95) * 4. The
        // pointer leads into rgba_ and holds until the next shot() refills it; x must stay within
        // -360 to 359.
        return &rgba_[(size_t(640.f - y) * 720 + size_t(360.f + x)) * 4];
    }

    std::vector<uint8_t> rgba_;
    std::unique_ptr<eng_test::GlSurfaceUser> user_;
};

TEST_F(RewardsShot, TheRewardDialogShowsItsItemsAndBothClaimButtons) {
    GameData::getInstance(false)->setCurGold(1250);
    // The pairs are item id and count, with id 1 standing for coins: 500 coins and three kinds of
    // props, which gives the dialog four items to lay out.
    RewardDialog* dialog = RewardDialog::create({{1, 500}, {101, 2}, {104, 1}, {2, 3}}, 2, false, 0);
    mgr()->showDialog(dialog);
    advance(2.f);
    shot("reward_dialog");
    // Both samples lie 105 units outwards from x = -160 and x = 160, near the outer end of each
    // button and away from its caption.
    const uint8_t* claim = pixel(-160.f - 105.f, -270.f);
    const uint8_t* twice = pixel(160.f + 105.f, -270.f);
    // Bytes 0, 1 and 2 are red, green and blue. The checks ask for a gap between two channels and
    // not for an exact colour, so gradients in the artwork do not upset them.
    EXPECT_GT(claim[1], claim[0] + 40) << "the claim button is green";
    EXPECT_GT(twice[0], twice[2] + 60) << "the doubled claim is orange";
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
}

}  // namespace

namespace {

TEST_F(RewardsShot, TheShopListsFreeCoinsAndItsProducts) {
    // The level state is saved before getInstance(true) builds a new GameData, which then starts
    // from it. Each digit is the stars won on one level.
    QZUserDefault::getInstance()->setStringForKey("level_finish_state", "3333333333332");
    GameData::getInstance(true)->setCurGold(2480);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/shop.plist");
    ShopConfigMgr::getInstance(true)->init(nullptr);
    ShopDialog* dialog = ShopDialog::create();
    mgr()->showDialog(dialog);
    advance(1.5f);
    shot("shop_dialog");
    // An ASSERT and not an EXPECT, because the loop below indexes the first three rows.
    ASSERT_GE(dialog->getItemNodes().size(), 3u) << "free coins and the products";
    for (size_t i = 0; i < 3; ++i) {
        // The sample is taken where the button really stands, so a row laid out too low would show
        // another colour here and fail too.
        const uint8_t* buy = buttonPixel(dialog->getItemNodes()[i]->getSubNode("item/btn"));
        EXPECT_GT(buy[1], buy[0] + 40) << "row " << i << ": its buy button is green and on screen";
    }
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
}

// The German shop: the longer titles and captions keep within their places on each row.
TEST_F(RewardsShot, TheGermanShop) {
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    // The list of languages is read only if nothing has filled it yet.
    if (languages->getDisplayNameList().empty()) languages->init("db/language_support.json");
    // The language is switched before the dialog is created, so that its texts are set in German
    // from the start.
    languages->loadLanguage(LANGUAGE_GERMAN, false);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/lan/german.plist");
    QZUserDefault::getInstance()->setStringForKey("level_finish_state", "3333333333332");
    GameData::getInstance(true)->setCurGold(2480);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/shop.plist");
    ShopConfigMgr::getInstance(true)->init(nullptr);
    ShopDialog* dialog = ShopDialog::create();
    mgr()->showDialog(dialog);
    advance(1.5f);
    shot("shop_dialog_german");
    ASSERT_FALSE(dialog->getItemNodes().empty());
    auto* title = dynamic_cast<eng::ui::Text*>(dialog->getItemNodes()[0]->getSubNode("item/title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Gratis-Münzen");
    // Compares the width of the drawn text with the room the title has; the half unit allows for
    // rounding.
    EXPECT_LE(title->getLabelRenderer()->getTextSize().width, title->getTextAreaSize().width + 0.5f);
    // Puts English back, since the language manager is shared with tests that run later in the
    // same process.
    languages->loadLanguage(LANGUAGE_ENGLISH, false);
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
}

// A store that does not answer: the wait shows its text and, after a few seconds, its cancel.
TEST_F(RewardsShot, AStoreWaitCanBeCancelled) {
    // With this answer the purchase stays open, so the wait overlay is still there when the
    // picture is taken.
    config().purchaseResult = host::HostConfig::Answer::Never;
    GameData::getInstance(false)->setCurGold(2480);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/shop.plist");
    ShopConfigMgr* shop = ShopConfigMgr::getInstance(true);
    shop->init(nullptr);
    mgr()->showDialog(ShopDialog::create());
    advance(1.5f);
    shop->buy("coins_1000");
    // One second past the delay after which the overlay brings in its cancel button.
    advance(GameMgr::kLoadingCloseDelay + 1.f);
    shot("shop_store_wait");
    // The overlay is found by its node name, so the spelling must match the one it is given when
    // it is shown.
    eng::Node* overlay = mgr()->getScene()->getChildByName("lading_icon");
    ASSERT_NE(overlay, nullptr);
    eng::Node* cancel = overlay->getChildByName("btnCancel");
    ASSERT_NE(cancel, nullptr);
    // A point 30 units inside the left end of the button, at half its height, in world units
    // counted from the bottom of the screen.
    const eng::Vec2 at = cancel->convertToWorldSpace(eng::Vec2(30.f, cancel->getContentSize().height / 2.f));
    EXPECT_GT(at.y, 100.f) << "the cancel is on screen";
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
}

}  // namespace

namespace {

TEST_F(RewardsShot, AChestOpensWithItsRewardsInARow) {
    // Four levels with three stars each make 12 stars; the chest dialog needs enough of them to
    // have a filled chest to open.
    QZUserDefault::getInstance()->setStringForKey("level_finish_state", "3333");
    GameData::getInstance(true)->setCurGold(640);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/home/plist/dialog_starbox.plist");
    StarBoxDataMgr::getInstance(true)->init(nullptr);
    SatrBoxEarnDialog* dialog = SatrBoxEarnDialog::create();
    mgr()->showDialog(dialog);
    // Long enough for the box to open, the rewards to line up and the buttons to come in before
    // the picture is taken.
    advance(2.5f);
    shot("starbox_opening");
    const uint8_t* claim = buttonPixel(dialog->getCsbNode()->getSubNode("root/btn_get"));
    EXPECT_GT(claim[1], claim[0] + 40) << "the claim button is in";
    const uint8_t* chest = pixel(-60.f, -60.f);  // the chest's body, left of its lock
    EXPECT_GT(chest[0], chest[2] + 80) << "an orange chest";
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
}

// Takes two pictures, first the home buttons alone and then the preview over them. No colours are
// sampled: the test relies on shot() succeeding and on nothing being recorded as missing.
TEST_F(RewardsShot, TheChestPreviewAndTheHomeButtons) {
    // Two levels with three and two stars, five in all.
    QZUserDefault::getInstance()->setStringForKey("level_finish_state", "32");
    GameData::getInstance(true);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/home/plist/dialog_starbox.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/home/plist/feature_btns.plist");
    StarBoxDataMgr::getInstance(true)->init(nullptr);
    StarBoxUI* chest = StarBoxUI::create();
    chest->setPosition(-300.f, 300.f);
    mgr()->getHomeRootNode()->addChild(chest);
    EarnGoldUI* coins = EarnGoldUI::create();
    coins->setPosition(180.f, 300.f);
    mgr()->getHomeRootNode()->addChild(coins);
    advance(0.5f);
    shot("home_feature_buttons");
    mgr()->showDialog(StarBoxPreviewDialog::create());
    advance(1.f);
    shot("starbox_preview");
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
}

}  // namespace
