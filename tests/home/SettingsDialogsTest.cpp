/*
 * Drives the settings dialog and the language list as a player would and checks what stays behind:
 * repainted buttons, posted notifications, host calls and stored switches. Buttons are looked up
 * by tag and handed straight to onBtnClicked, so no touch is simulated. Stores, audio and game
 * data are process-wide singletons, which is why a saved value is proved by dropping them and
 * reading again. The static helpers of the language list are checked without a dialog, with tables
 * of values.
 */
#include <gtest/gtest.h>

#include <string>

#include "HomeFixture.h"
#include "engine/platform/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/LangaugeDialog.h"
#include "ui/dialog/SetDialog.h"
#include "utils/MultiLanguageManager.h"

namespace {

class SettingsTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        MultiLanguageManager::getInstance()->init("db/language_support.json");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/home/plist/setting.plist");
    }
    // The thirty frames let the opening run its course before a test taps anything. The dialog is
    // not retained here, so the pointer is good only while the manager keeps the dialog.
    SetDialog* openSettings() {
        SetDialog* dialog = SetDialog::create();
        mgr()->showDialog(dialog);
        stepFrames(30);
        return dialog;
    }
    // A failed ASSERT leaves just this helper, which is why it returns void; the test that called
    // it records the failure and goes on.
    static void tap(BaseDialog* dialog, int tag) {
        auto* button = dynamic_cast<eng::ui::Widget*>(byTag(dialog, tag));
        ASSERT_NE(button, nullptr) << tag;
        dialog->onBtnClicked(button);
    }
    // The game started again on the same data folder.
    static void restart() {
        // The stores and the audio state go first, so GameData, asked for with true, reads from
        // the data folder and not from values left in memory.
        QZUserDefault::destroyInstance();
        eng::UserDefault::destroyInstance();
        Audio::purgeInstance();
        GameData::getInstance(true);
    }
};

TEST_F(SettingsTest, TheThreeSwitchesAreSavedAndRepaintTheirButtons) {
    SetDialog* dialog = openSettings();
    auto* sound = dynamic_cast<eng::ui::Button*>(byTag(dialog, SetDialog::kSound));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(showsFrame(sound->getRendererNormal(), "res/dialog/set/img/btn_sound_on.png"));
    tap(dialog, SetDialog::kSound);
    tap(dialog, SetDialog::kMusic);
    tap(dialog, SetDialog::kColor);
    // The pointer taken before the taps is checked again, so the open dialog has to repaint its
    // own button; one tap turns a switch that starts on to off.
    EXPECT_TRUE(showsFrame(sound->getRendererNormal(), "res/dialog/set/img/btn_sound_off.png"));
    EXPECT_EQ(countOf("noti_ball_update_colorblind_mode"), 1);
    mgr()->closeDialog(dialog, nullptr);
    stepFrames(10);
    restart();
    EXPECT_FALSE(Audio::getInstance()->getSoundCanPlay());
    EXPECT_FALSE(Audio::getInstance()->getMusicCanPlay());
    EXPECT_TRUE(GameData::getInstance(false)->getColorBlindState());
    // A new dialog reads the saved switches.
    SetDialog* again = openSettings();
    auto* music = dynamic_cast<eng::ui::Button*>(byTag(again, SetDialog::kMusic));
    EXPECT_TRUE(showsFrame(music->getRendererNormal(), "res/dialog/set/img/btn_music_off.png"));
}

TEST_F(SettingsTest, TheLanguageButtonHidesTheSettingsUntilTheListCloses) {
    SetDialog* dialog = openSettings();
    tap(dialog, SetDialog::kLanguage);
    ASSERT_TRUE(mgr()->existDialog("LangaugeDialog"));
    EXPECT_FALSE(dialog->isVisible());
    mgr()->closeDialog("LangaugeDialog", nullptr);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SettingsTest, TheOtherButtonsOpenTheirDialogsAndDocuments) {
    SetDialog* dialog = openSettings();
    tap(dialog, SetDialog::kPrivacy);
    tap(dialog, SetDialog::kTerms);
    tap(dialog, SetDialog::kMail);
    EXPECT_EQ(methodCount("openWebUrl"), 2);
    EXPECT_EQ(methodCount("sendEmail"), 1);
    tap(dialog, SetDialog::kCloud);
    EXPECT_TRUE(mgr()->existDialog("SyncDataDialog"));
    mgr()->closeDialog("SyncDataDialog", nullptr);
    tap(dialog, SetDialog::kRate);
    EXPECT_TRUE(mgr()->existDialog("RateDialog"));
    // Rating closes the settings too, so dialog must not be used after this tap.
    EXPECT_FALSE(mgr()->existDialog("SetDialog"));
}

TEST(SettingsMail, TheBodyCarriesTheDeviceClassAndTheHostsText) {
    EXPECT_EQ(SetDialog::mailBody(false, "null"), "[0]null\r\nDescription of question:\r\n");
    EXPECT_EQ(SetDialog::mailBody(true, "Pixel 7, Android 14"),
              "[1]Pixel 7, Android 14\r\nDescription of question:\r\n");
}

// Rows are languages, two to a line of 111, and an odd last one takes a line of its own: 11 rows
// need 6 lines, 6 * 111 = 666.
struct ListCase {
    int rows;
    float height;
};
class LanguageList : public ::testing::TestWithParam<ListCase> {};

TEST_P(LanguageList, StandsInTwoColumnsOfWholeRows) {
    EXPECT_FLOAT_EQ(LangaugeDialog::listHeight(GetParam().rows), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Counts, LanguageList,
                         ::testing::Values(ListCase{0, 0.f}, ListCase{1, 111.f}, ListCase{2, 111.f},
                                           ListCase{3, 222.f}, ListCase{11, 666.f}));

TEST(LanguageList, RowsAlternateLeftAndRightFromTheTop) {
    const float h = LangaugeDialog::listHeight(3);
    EXPECT_EQ(LangaugeDialog::rowPosition(0, h), eng::Vec2(108.f, 177.f));
    EXPECT_EQ(LangaugeDialog::rowPosition(1, h), eng::Vec2(342.f, 177.f));
    EXPECT_EQ(LangaugeDialog::rowPosition(2, h), eng::Vec2(108.f, 66.f));
}

struct CodeCase {
    const char* record;
    size_t length;
    int want;
};
class DeveloperCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(DeveloperCodes, SwitchOnlyOnTheirExactRecordAndLength) {
    EXPECT_EQ(LangaugeDialog::devSwitch(GetParam().record, GetParam().length), GetParam().want);
}

// The last digit picks 1 or 0, for on and off. A code given the other code's length, one digit too
// many, an empty record or a short one all yield -1, meaning no switch.
INSTANTIATE_TEST_SUITE_P(Records, DeveloperCodes,
                         ::testing::Values(CodeCase{"57096850780", 11, 1}, CodeCase{"57096850781", 11, 0},
                                           CodeCase{"198703150947", 12, 1}, CodeCase{"198703150949", 12, 0},
                                           CodeCase{"57096850780", 12, -1}, CodeCase{"198703150947", 11, -1},
                                           CodeCase{"570968507801", 12, -1}, CodeCase{"", 11, -1},
                                           CodeCase{"0123", 11, -1}));

class LanguageDialogTest : public SettingsTest {};

// A tap switches the language of every open view at once, and the row indices pile up in the
// tap record, two digits for a row past the tenth.
TEST_F(LanguageDialogTest, ATapSwitchesEveryOpenViewToTheLanguage) {
    SetDialog* settings = openSettings();
    LangaugeDialog* list = LangaugeDialog::create();
    mgr()->showDialog(list);
    stepFrames(30);
    ASSERT_EQ(list->getRows().size(), 4u);
    eng::ui::Widget* french = nullptr;
    for (eng::ui::Widget* row : list->getRows())
        if (row->getTag() == MultiLanguageManager::parse("french")) french = row;
    ASSERT_NE(french, nullptr);
    list->onClickeItem(french);
    // A second tap on the language already in use is still recorded: French is row 1, so the
    // record grows from 1 to 11.
    list->onClickeItem(french);
    stepFrames(30);
    EXPECT_EQ(list->getTapRecord(), "11");
    EXPECT_EQ(MultiLanguageManager::getInstance()->getCurLanguageString(), "french");
    auto* soundText = dynamic_cast<eng::ui::Text*>(settings->getCsbNode()->getSubNode("base/sound/txt"));
    ASSERT_NE(soundText, nullptr);
    EXPECT_EQ(soundText->getString(), "Son");
    auto* title = dynamic_cast<eng::Sprite*>(settings->getCsbNode()->getSubNode("base/title"));
    EXPECT_TRUE(showsFrame(title, "res/common/img/lan/french/label_settings_title.png"));
    EXPECT_TRUE(french->getChildByName("dot")->isVisible());
    EXPECT_TRUE(showsFrame(
        dynamic_cast<eng::Sprite*>(dynamic_cast<eng::ui::ImageView*>(french)->getVirtualRenderer()),
        "res/dialog/language/img/bg1.png"));
}

TEST_F(LanguageDialogTest, ClosingOnADeveloperCodeWritesTheSwitchStraightToTheStore) {
    LangaugeDialog* list = LangaugeDialog::create();
    mgr()->showDialog(list);
    stepFrames(5);
    ASSERT_EQ(list->getRows().size(), 4u);
    // Four rows cannot spell the code: the first row is given each digit as its index in turn,
    // then the dialog is closed the way its close button closes it.
    list->retain();
    const std::string record = "57096850780";
    for (char digit : record) {
        eng::ui::Widget* row = list->getRows()[0];
        // onClickeItem appends the tag of the row's txt child, so tag 7 here adds the character 7
        // to the record.
        row->getChildByName("txt")->setTag(digit - '0');
        list->onClickeItem(row);
    }
    EXPECT_EQ(list->getTapRecord(), record);
    // A null button takes the closing path. The dialog is removed from inside its own handler, and
    // the reference taken above keeps the object alive until release().
    list->onBtnClicked(nullptr);
    EXPECT_FALSE(mgr()->existDialog("LangaugeDialog"));
    // Read from eng::UserDefault and not through QZUserDefault, since the switch has to be in that
    // store at once.
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("debug_mode", false));
    EXPECT_TRUE(eng::Director::getInstance()->isDisplayStats());
    list->release();
    // The Director outlives this test, so the statistics are turned off again for those that
    // follow.
    eng::Director::getInstance()->setDisplayStats(false);
}

}  // namespace
