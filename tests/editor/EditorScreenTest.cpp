/*
 * Runs whole editing sessions through the screen's buttons, text fields, keys and mouse, and
 * checks what ends up in the level files and in the game. A test reads a level to make it the one
 * in use, paints, saves, then reads again or loads the file to see what was kept. The level in
 * use, the grid with its nyan, and the saved file together decide whether a read may go ahead or
 * must first ask. Two folders hold the files, for normal and challenge levels, and the mode picks
 * between them.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "engine/events/EventKeyboard.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/IMEDispatcher.h"
#include "engine/ui/Layout.h"
#include "game/board/GameBoard.h"
#include "ui/game/GameView.h"

namespace {

constexpr int kRed = 1 * 64 + 1;
constexpr int kBlue = 2 * 64 + 1;
constexpr int kGreen = 4 * 64 + 1;
constexpr int kLoong = 1 << 11;
// Reads back from a ball as getDefState() 1.
constexpr int kShield = 1 << 12;

class EditorScreen : public EditorFixture {
protected:
    // A small level: a held group, a dragon, a slab, a helm, a shield, a nyan and three next balls.
    void paintLevel() {
        // Everything below hangs from this full top row. Even columns are blue, so (0, 0) is the
        // blue ball the trial test looks for.
        for (int c = 0; c < 11; ++c) paint({0, c}, c % 2 ? kRed : kBlue);
        paint({1, 2}, kGreen | kLoong);
        // Value 1 lays the partners up-left and down-right: the one at (0, 5) replaces the red
        // ball there, the other is at (2, 6).
        paint({1, 5}, BaseBall::KIND_SLABSTONE | (1 << 6));
        paint({2, 7}, BaseBall::KIND_HELM | (1 << 6));
        paint({1, 8}, kRed | kShield);
        map()->updateNyan(cellOnScreen({3, 4}), false);
        // The strip's cells count from 0 but the column passed counts from 1. The result is red,
        // blue, red.
        for (int i = 0; i < 3; ++i)
            strip()->updateBallState(static_cast<eng::ui::Widget*>(strip()->ballOf(i)->getParent()),
                                     {0, i + 1}, i == 1 ? kBlue : kRed);
        panel()->chooseTarget(LEVEL_TARGET_LOONG);
    }
    void read(int id) {
        // The button acts on the selected level, so the selection comes first. The read may stop
        // at a question instead of loading, which callers check with confirm().
        panel()->setSelectId(id);
        panel()->pressRead();
    }
    // A click on the field, the text typed, then the key that ends the editing.
    void typeInto(eng::ui::TextField* field, const std::string& text,
                  eng::EventKeyboard::KeyCode end = eng::EventKeyboard::KeyCode::KEY_ENTER) {
        // A fatal assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(field, nullptr);
        const eng::Size size = field->getContentSize();
        const eng::Vec2 centre = field->convertToWorldSpace(eng::Vec2(size.width / 2.f, size.height / 2.f));
        // The press and release inside the field attach it to the text input. Without them the
        // dispatched text would not reach this field.
        touchDown(0, centre);
        touchUp(0, centre);
        ASSERT_TRUE(field->isAttachedWithIME());
        // The typed text takes the place of the old one: 20 typed into a field showing 100 gives
        // 20.
        eng::ui::IMEDispatcher::getInstance()->dispatchInsertText(text);
        keyPress(end);
        keyRelease(end);
        EXPECT_FALSE(field->isAttachedWithIME());
    }
    eng::ui::TextField* rowsField() const {
        return dynamic_cast<eng::ui::TextField*>(editor::findNode(view()->getLayout(), "l_area/map/max_e"));
    }
    eng::ui::TextField* oddsField() const {
        return dynamic_cast<eng::ui::TextField*>(editor::findNode(view()->getLayout(), "r_area/level/odds"));
    }
    std::string savedFile(int id, bool challenge = false) const {
        char name[64];
        // The number is padded to five digits: level 1 is level00001.pb, and 90007 fills the width
        // as it is.
        std::snprintf(name, sizeof name, "%s/level%05d.pb", challenge ? "db/challenge" : "db/levels", id);
        return eng::FileUtils::getInstance()->getWritablePath() + name;
    }
};

TEST_F(EditorScreen, ASavedLevelReadsBackCellForCell) {
    read(90007);
    paintLevel();
    const auto rows = map()->getKindsVec();
    ASSERT_TRUE(view()->saveLevel(90007));
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(savedFile(90007)));

    // A rebuilt manager makes sure the level compared below comes from the file and not from
    // memory left by the save.
    LevelDataMgr::getInstance(true);
    auto level = LevelDataMgr::getInstance()->loadFromLocal(90007, false);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->map, rows);
    EXPECT_EQ(level->nexts, (std::vector<int>{kRed, kBlue, kRed}));
    EXPECT_EQ(level->targetType, LEVEL_TARGET_LOONG);
    EXPECT_EQ(level->nyan, 3004);

    // Read into an emptied screen: every cell, state, next ball, goal and the nyan come back.
    view()->deleteLevel(90007);
    // A goal other than the saved one, so that the read has to bring the dragon goal back.
    panel()->chooseTarget(LEVEL_TARGET_CLEAR);
    read(90007);
    // The emptied screen differs from its file, yet there is no painting on it to lose, so nothing
    // is asked.
    ASSERT_EQ(confirm(), nullptr);
    EXPECT_EQ(map()->getKindsVec(), rows);
    EXPECT_EQ(map()->ballAt({1, 8})->getDefState(), 1);
    EXPECT_EQ(map()->getLoongCount(), 1);
    EXPECT_EQ(strip()->getNextKinds(), level->nexts);
    EXPECT_EQ(panel()->getTargetType(), LEVEL_TARGET_LOONG);
    EXPECT_EQ(map()->nyanValue(), 3004);
    EXPECT_EQ(panel()->getCurUseId(), 90007);
}

TEST_F(EditorScreen, TheFillOddsSurviveARun) {
    EXPECT_TRUE(panel()->editOdds("12.5"));
    // Rebuilds the player's state as a new run would; the odds must come back from where editOdds
    // stored them.
    GameData::getInstance(true);
    EXPECT_FLOAT_EQ(GameData::getInstance()->getEditOdds(), 12.5f);
}

TEST_F(EditorScreen, ClearEmptiesTheScreenAndTheNextSaveRemovesTheFile) {
    read(90004);
    paintLevel();
    ASSERT_TRUE(view()->saveLevel(90004));
    panel()->pressDelete();
    EXPECT_TRUE(map()->getKindsVec().empty());
    EXPECT_TRUE(strip()->getNextKinds().empty());
    EXPECT_EQ(map()->nyanValue(), -1001);
    // Clearing touches the screen alone. The file stays until SAVE is pressed on the empty level.
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(savedFile(90004)));
    panel()->pressSave();
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(savedFile(90004)));
}

TEST_F(EditorScreen, ReadingAnotherLevelAsksBeforeDroppingThePainting) {
    read(90002);
    paint({0, 0}, kRed);
    ASSERT_TRUE(view()->saveLevel(90002));
    read(90003);  // the painting is saved: nothing to lose
    EXPECT_EQ(confirm(), nullptr);
    EXPECT_TRUE(map()->getKindsVec().empty());

    paint({0, 1}, kBlue);
    read(90002);  // the level in use has no file: the painting would be lost
    ASSERT_NE(confirm(), nullptr);
    confirm()->answer(false);
    EXPECT_EQ(confirm(), nullptr);
    EXPECT_EQ(typeAt({0, 1}), 1);
    // read() has already moved the selection to 90002. The selected level and the level in use are
    // separate, and NO leaves the second one alone.
    EXPECT_EQ(panel()->getCurUseId(), 90003) << "the level in use stays";

    read(90002);
    ASSERT_NE(confirm(), nullptr);
    confirm()->answer(true);
    // Rows are saved at full width, so one ball in row 0 comes back as that ball and ten zeros.
    EXPECT_EQ(map()->getKindsVec(), (std::vector<std::vector<int>>{{kRed, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(panel()->getCurUseId(), 90002);

    // The painting matching the file being read loses nothing either.
    map()->resetBallsVec();
    // The same content painted anew counts as saved: what matters is the comparison with the file,
    // not whether something was painted since.
    paint({0, 0}, kRed);
    read(90002);
    EXPECT_EQ(confirm(), nullptr);
}

TEST_F(EditorScreen, MouseInputIsIgnoredUnderTheQuestion) {
    read(90002);
    paint({0, 1}, kBlue);
    // 90002 has no file, so the blue ball is unsaved work and the question comes up.
    read(90005);
    ASSERT_NE(confirm(), nullptr);
    // With a colour chosen, a click on an empty cell would paint it. Without this the check below
    // would pass for the wrong reason.
    palette()->chooseColor(1);
    mouseDown(cellOnScreen({0, 3}));
    mouseUp(cellOnScreen({0, 3}));
    EXPECT_EQ(typeAt({0, 3}), 0);
}

TEST_F(EditorScreen, TheChallengeBoxReadsTheChallengeFolderAndTurnsTheBackgroundBlue) {
    read(90006);
    // Written with the challenge flag, so the level exists in the challenge folder only and the
    // normal read above found nothing.
    ASSERT_TRUE(
        LevelDataMgr::getInstance()->setLevelData(90006, {{kGreen}}, {}, LEVEL_TARGET_COINS, -1001, true));
    // Switching the mode reads the level in use again from the other folder. Nothing was painted,
    // so no question stands in the way.
    view()->setChallengeMode(true);
    EXPECT_TRUE(QZUserDefault::getInstance()->getBoolForKey("mChallengeMode", false));
    EXPECT_EQ(map()->getKindsVec(), (std::vector<std::vector<int>>{{kGreen, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
    auto* bg = dynamic_cast<eng::ui::Layout*>(view()->getBgNode());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getBackGroundColor(), eng::Color3B(173, 216, 230));
    EXPECT_EQ(panel()->getTargetListView()->getItems().size(), 1u);
    EXPECT_EQ(panel()->getTargetType(), LEVEL_TARGET_COINS);
    // Coins can be chosen in challenge mode.
    palette()->chooseSpecial(21);
    // The same choice brings an error toast in normal mode.
    EXPECT_EQ(takeToast(), "");
    EXPECT_EQ(palette()->getSelBall()->getKindType(), BaseBall::KIND_GOLD_SMALL);
}

TEST_F(EditorScreen, DraggingWithTheRightButtonErasesEveryCellPassed) {
    read(90001);
    palette()->chooseColor(3);
    mouseDown(cellOnScreen({2, 1}));
    // The first move is over the cell already pressed, which must not count twice: columns 1 to 6
    // make six balls.
    for (int c = 1; c <= 6; ++c) mouseMove(cellOnScreen({2, c}), eng::EventMouse::MouseButton::BUTTON_LEFT);
    mouseUp(cellOnScreen({2, 6}));
    EXPECT_EQ(map()->getBallCount(), 6);
    EXPECT_EQ(map()->ballAt({2, 4})->getBallValue(), 3);
    mouseDown(cellOnScreen({2, 2}), eng::EventMouse::MouseButton::BUTTON_RIGHT);
    for (int c = 2; c <= 5; ++c) mouseMove(cellOnScreen({2, c}), eng::EventMouse::MouseButton::BUTTON_RIGHT);
    mouseUp(cellOnScreen({2, 5}), eng::EventMouse::MouseButton::BUTTON_RIGHT);
    // Columns 2 to 5 were erased, so 6 - 4 = 2 balls are left, one at each end of the stroke.
    EXPECT_EQ(map()->getBallCount(), 2);
    EXPECT_EQ(typeAt({2, 1}), 1);
    EXPECT_EQ(typeAt({2, 6}), 1);
    auto* balls = dynamic_cast<eng::ui::Text*>(panel()->getCurBallNumTxt());
    ASSERT_NE(balls, nullptr);
    // The counter on the panel follows the erasing and pads to two digits.
    EXPECT_EQ(balls->getString(), "02");
}

TEST_F(EditorScreen, ATrialPlaysTheSavedLevelAndF10ComesBack) {
    read(90009);
    paintLevel();
    ASSERT_TRUE(view()->saveLevel(90009));
    EXPECT_EQ(view()->checkLevel(90009), "") << "every ball of the level hangs from the top row";
    // Kept for two comparisons: with the level the game plays, and with the grid after coming
    // back.
    const auto rows = map()->getKindsVec();
    panel()->pressTrial();
    stepFrames(10);
    EXPECT_FALSE(mgr()->getEditRootNode()->isVisible());
    ASSERT_NE(mgr()->getGameView(), nullptr);
    GameBoard* board = mgr()->getGameBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(GameData::getInstance()->getLevelData(), nullptr);
    EXPECT_EQ(GameData::getInstance()->getLevelData()->map, rows);
    EXPECT_EQ(GameData::getInstance()->getCurLevelId(), 90009);
    ASSERT_NE(board->getBall(0, 0), nullptr);
    EXPECT_EQ(board->getBall(0, 0)->getKind(), kBlue);

    // The mouse does nothing to the hidden editor while the level plays.
    mouseDown(cellOnScreen({5, 5}));
    mouseUp(cellOnScreen({5, 5}));
    EXPECT_EQ(typeAt({5, 5}), 0);

    mgr()->joinEdit(nullptr);  // what F10 does during play
    stepFrames(2);
    EXPECT_TRUE(mgr()->getEditRootNode()->isVisible());
    ASSERT_EQ(mgr()->getEditRootNode()->getChildren().size(), 1u);
    // The trial only hides the editor. The same view returns, which is why the grid and the level
    // in use survive without a new read.
    EXPECT_EQ(mgr()->getEditRootNode()->getChildren()[0], view());
    EXPECT_EQ(map()->getKindsVec(), rows);
    EXPECT_EQ(panel()->getCurUseId(), 90009);
}

TEST_F(EditorScreen, ReadingNeedsLevelsAndTheButtonsNeedALevelInUse) {
    EXPECT_EQ(panel()->getCurUseId(), -1);
    paint({0, 0}, kRed);
    // No level has been read, so the id in use is -1 and the button does nothing. Otherwise the
    // ball in row 0 would have opened that row to the fill.
    panel()->pressRandom();
    EXPECT_EQ(map()->getBallCount(), 1);
    panel()->pressSave();
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(savedFile(90001)));

    auto* count = panel()->getMaxLevelTextField();
    ASSERT_NE(count, nullptr);
    count->setString("0");
    // Setting the string directly is not an edit of the field, so the panel has to be told to
    // rebuild its list.
    panel()->updateView();
    EXPECT_TRUE(panel()->getCells().empty());
    panel()->pressRead();
    ASSERT_NE(messageBox(), nullptr);
    EXPECT_EQ(messageBox()->getConfirmContent(), "Please set target level count!");
}

TEST_F(EditorScreen, TheLevelListRecyclesSixtyCells) {
    auto* count = panel()->getMaxLevelTextField();
    count->setString("25");
    panel()->updateView();
    EXPECT_EQ(panel()->getCells().size(), 25u);
    count->setString("500");
    panel()->updateView();
    // Up to 60 levels have a cell each, as the 25 above do. Past that, the same 60 cells are moved
    // along and tagged anew while scrolling.
    ASSERT_EQ(panel()->getCells().size(), 60u);
    panel()->getScrollView()->jumpToPercentVertical(100.f);
    // The handler is called by hand after the jump, so that the cells take the levels at the
    // bottom of the list before their tags are read.
    panel()->onScrollEvent(true);
    int highest = 0;
    for (auto* cell : panel()->getCells())
        if (cell->isVisible()) highest = std::max(highest, cell->getTag());
    EXPECT_EQ(highest, 500);
}

TEST_F(EditorScreen, TheLastLevelOfTheListIsLoadedAtStart) {
    // 25 is also the level count, so this is the upper end of the ids the first load accepts.
    QZUserDefault::getInstance()->setIntegerForKey("sel_level_id", 25);
    ASSERT_TRUE(LevelDataMgr::getInstance()->setLevelData(25, {{kGreen}}, {}, 0, -1001, false));
    // The fixture has already opened an editor. With that one removed, joinEdit builds a new one
    // that does its own first load; from here on only fresh is used, since view() still points at
    // the removed one.
    mgr()->getEditRootNode()->removeAllChildren();
    mgr()->joinEdit(nullptr);
    auto* fresh = dynamic_cast<EditView*>(mgr()->getEditRootNode()->getChildren()[0]);
    ASSERT_NE(fresh, nullptr);
    stepFrames(5);
    EXPECT_EQ(fresh->getLevelArea()->getCurUseId(), 25);
    EXPECT_EQ(fresh->getMapArea()->getKindsVec(),
              (std::vector<std::vector<int>>{{kGreen, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
}

TEST_F(EditorScreen, TypedNumbersSetTheRowsTheCountAndTheOdds) {
    typeInto(rowsField(), "20");
    EXPECT_EQ(map()->getRowCount(), 20);
    EXPECT_EQ(rowsField()->getString(), "20");
    typeInto(rowsField(), "abc");  // not a number: the grid stays
    EXPECT_EQ(map()->getRowCount(), 20);
    EXPECT_EQ(rowsField()->getString(), "20");

    typeInto(panel()->getMaxLevelTextField(), "12");
    EXPECT_EQ(panel()->getCells().size(), 12u);
    typeInto(oddsField(), "12.5");
    EXPECT_FLOAT_EQ(GameData::getInstance()->getEditOdds(), 12.5f);
    // The field is rewritten from the stored number with two decimals.
    EXPECT_EQ(oddsField()->getString(), "12.50");
}

TEST_F(EditorScreen, EscapeKeepsWhatTheFieldHeld) {
    typeInto(rowsField(), "7", eng::EventKeyboard::KeyCode::KEY_ESCAPE);
    // The typed 7 is dropped before it reaches the grid, which keeps its full height; Enter would
    // have cut it to seven rows.
    EXPECT_EQ(map()->getRowCount(), MapAreaModule::kMaxRows);
    EXPECT_EQ(rowsField()->getString(), "100");
    typeInto(oddsField(), "3", eng::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_FLOAT_EQ(GameData::getInstance()->getEditOdds(), 50.f);
    EXPECT_EQ(oddsField()->getString(), "50.00");
}

TEST_F(EditorScreen, AnEmptiedCountKeepsTheListAndAZeroCountIsTypedBack) {
    auto* count = panel()->getMaxLevelTextField();
    typeInto(count, "");
    EXPECT_EQ(panel()->getCells().size(), 25u);
    // An empty text is no number, so the old count returns. Zero is a number and empties the list,
    // but the field must still take a new count afterwards.
    EXPECT_EQ(count->getString(), "25");
    typeInto(count, "0");
    EXPECT_TRUE(panel()->getCells().empty());
    typeInto(count, "30");
    EXPECT_EQ(panel()->getCells().size(), 30u);
    // The last level of the new list can be read, so the count is an inclusive limit.
    panel()->setSelectId(30);
    panel()->pressRead();
    EXPECT_EQ(panel()->getCurUseId(), 30);
}

// NO to the question the challenge box asks keeps the mode: the box, the background, the goals
// and the folder SAVE writes to.
TEST_F(EditorScreen, NoToTheChallengeBoxKeepsTheNormalLevelAndItsFolder) {
    read(90006);
    paint({0, 0}, kRed);
    view()->setChallengeMode(true);
    ASSERT_NE(confirm(), nullptr);
    confirm()->answer(false);
    EXPECT_FALSE(view()->getChallengeMode());
    EXPECT_FALSE(QZUserDefault::getInstance()->getBoolForKey("mChallengeMode", false));
    auto* box = dynamic_cast<eng::ui::CheckBox*>(editor::findNode(view()->getBgNode(), "challenge"));
    ASSERT_NE(box, nullptr);
    // The box has to be set back along with the mode, or it would show a mode the editor is not
    // in.
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(dynamic_cast<eng::ui::Layout*>(view()->getBgNode())->getBackGroundColor(),
              eng::Color3B(229, 229, 229));
    EXPECT_EQ(panel()->getTargetListView()->getItems().size(), 3u);
    panel()->pressSave();
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(savedFile(90006)));
    // Both folders are checked, since a save to the wrong one could go along with a save to the
    // right one.
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(savedFile(90006, true)));

    view()->setChallengeMode(true);  // YES switches
    ASSERT_EQ(confirm(), nullptr) << "the work is saved";
    EXPECT_TRUE(view()->getChallengeMode());
    EXPECT_TRUE(box->isSelected());
}

// Moving only the nyan is work a read would lose: it asks.
TEST_F(EditorScreen, MovingOnlyTheNyanAsksBeforeReadingAnotherLevel) {
    read(90002);
    paint({0, 0}, kRed);
    map()->updateNyan(cellOnScreen({3, 4}), false);
    ASSERT_TRUE(view()->saveLevel(90002));
    // The grid still equals the saved file; the nyan alone went from 3004 to 5005.
    map()->updateNyan(cellOnScreen({5, 5}), false);
    read(90003);
    ASSERT_NE(confirm(), nullptr);
    confirm()->answer(false);
    EXPECT_EQ(map()->nyanValue(), 5005);
    map()->updateNyan(cellOnScreen({5, 5}), true);  // no nyan at all differs too
    read(90003);
    EXPECT_NE(confirm(), nullptr);
}

// A level taller than the grid's hundred rows reads and saves whole.
TEST_F(EditorScreen, ATallLevelSavesTheRowsTheGridDoesNotShow) {
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < 140; ++r) rows.emplace_back(r % 2 ? 10 : 11, kBlue);
    // The last cell of the last row, 40 rows below what the grid shows, so a loss at the very end
    // would be noticed.
    rows[139][9] = kRed;
    ASSERT_TRUE(LevelDataMgr::getInstance()->setLevelData(90011, rows, {}, 0, -1001, false));
    read(90011);
    EXPECT_NE(takeToast().find("keeps the rest"), std::string::npos);
    paint({0, 0}, kGreen);
    ASSERT_TRUE(view()->saveLevel(90011));
    // The expected file is the old level with this one cell changed; rows 100 to 139 pass through
    // the save untouched.
    rows[0][0] = kGreen;
    EXPECT_EQ(LevelDataMgr::getInstance()->loadFromLocal(90011, false)->map, rows);
    read(90003);
    EXPECT_EQ(confirm(), nullptr) << "the tall level on screen is its saved file";
}

// CHECK names a slab or big coin with a part missing and SAVE refuses it: a slab on the grid's
// last row whose lower partner falls in the rows a tall level keeps unseen, and a partner alone.
TEST_F(EditorScreen, CheckAndSaveRefuseASlabThatIsNotWhole) {
    std::vector<std::vector<int>> rows(101, std::vector<int>(10, kBlue));
    // Row 99 is the last one shown. With value 1 the slab's partners belong at (98, 5) and (100,
    // 6), and row 100 is the one kept unseen.
    rows[99] = {kBlue, kBlue, kBlue, kBlue, kBlue, BaseBall::KIND_SLABSTONE | (1 << 6),
                kBlue, kBlue, kBlue, kBlue};
    ASSERT_TRUE(LevelDataMgr::getInstance()->setLevelData(90012, rows, {}, 0, -1001, false));
    read(90012);
    // Takes away the toast about the rows not shown.
    takeToast();
    EXPECT_FALSE(view()->saveLevel(90012));
    ASSERT_NE(messageBox(), nullptr);
    EXPECT_EQ(messageBox()->getConfirmTitle(), MapAreaModule::kNotWholeTitle);
    EXPECT_NE(messageBox()->getConfirmContent().find("[99,5]"), std::string::npos)
        << messageBox()->getConfirmContent();
    // The box is closed first, so that the one found after the check was opened by the check.
    messageBox()->answer(true);
    view()->checkLevel(90012);
    ASSERT_NE(messageBox(), nullptr);
    EXPECT_EQ(messageBox()->getConfirmTitle(), MapAreaModule::kNotWholeTitle);
    messageBox()->answer(true);
    EXPECT_EQ(LevelDataMgr::getInstance()->loadFromLocal(90012, false)->map, rows) << "the file is untouched";
}

struct DamagedFile {
    const char* name;
    std::string bytes;
    const char* why;
};

class DamagedLevelFiles : public EditorScreen, public ::testing::WithParamInterface<DamagedFile> {};

// A level file in the data folder that cannot be read: the editor names it and why, and offers the
// level the game ships, which the game plays in its place too.
TEST_P(DamagedLevelFiles, AreNamedAndTheShippedLevelIsOffered) {
    // Loaded before the damaged file is written, because a file in the data folder takes the place
    // of the shipped level.
    auto shipped = LevelDataMgr::getInstance()->loadFromLocal(1, false);
    ASSERT_NE(shipped, nullptr);
    ASSERT_TRUE(eng::FileUtils::getInstance()->writeDataToFile(
        eng::Data(GetParam().bytes.data(), GetParam().bytes.size()), savedFile(1)));
    read(90003);
    // Unsaved work on another level, so that NO has something to keep.
    paint({0, 0}, kRed);
    read(1);
    ASSERT_NE(confirm(), nullptr);
    EXPECT_EQ(confirm()->getConfirmTitle(), "Level file cannot be read");
    const std::string says = confirm()->getConfirmContent();
    // The message is searched for its parts, the path, the reason and the offer, so its other
    // wording may change.
    EXPECT_NE(says.find("db/levels/level00001.pb"), std::string::npos) << says;
    EXPECT_NE(says.find(GetParam().why), std::string::npos) << says;
    EXPECT_NE(says.find("shipped level"), std::string::npos) << says;
    confirm()->answer(false);  // NO keeps everything
    EXPECT_EQ(panel()->getCurUseId(), 90003);
    EXPECT_EQ(typeAt({0, 0}), 1);

    read(1);
    ASSERT_NE(confirm(), nullptr);
    confirm()->answer(true);
    EXPECT_EQ(panel()->getCurUseId(), 1);
    EXPECT_EQ(map()->getKindsVec(), shipped->map);
    EXPECT_EQ(LevelDataMgr::getInstance(true)->getLevelData(1, false)->map, shipped->map)
        << "the game agrees";
}

// Byte strings are built with their length, so what is written does not depend on how the text
// ends. The largest file is 8 << 20 = 8388608 bytes and is refused for its size; that message
// includes the byte count, so only the words after it are matched.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedLevelFiles,
    ::testing::Values(
        DamagedFile{"Empty", "", "it is empty"},
        DamagedFile{"Truncated", std::string("\x0a\x80\x01\x0a\x05", 5), "not a level file"},
        DamagedFile{"Random", std::string("\xff\xfe\x13\x37 junk \x01\x02", 12), "not a level file"},
        DamagedFile{"EightMegabytes", std::string(8u << 20, '\x5a'), "bytes, more than a level file holds"}),
    [](const auto& c) { return std::string(c.param.name); });

// The level cells tell a level edited here (a file in the data folder) from one only shipped.
TEST_F(EditorScreen, EditedLevelsStandApartFromShippedOnes) {
    typeInto(panel()->getMaxLevelTextField(), "12");
    panel()->setSelectId(12);
    read(2);
    paint({0, 0}, kRed);
    ASSERT_TRUE(view()->saveLevel(2));
    panel()->pressSave();  // the cells are refreshed
    // Twelve levels are fewer than the sixty cells, so each has its own, in order: level 12 is at
    // index 11.
    auto tintOf = [this](int id) { return panel()->getCells()[static_cast<size_t>(id - 1)]->getColor(); };
    // Reading level 2 selected it, and the selected tint hides whether a level was edited.
    // Selecting 12 lets level 2 show its own tint.
    panel()->setSelectId(12);
    EXPECT_EQ(tintOf(2), LevelAreaModule::kEditedTint);
    EXPECT_EQ(tintOf(3), LevelAreaModule::kShippedTint);
    EXPECT_EQ(tintOf(12), LevelAreaModule::kSelectedTint);
}

// The configuration chain rebuilds the player's state while the editor's balls live (F10 at the
// loading screen): the balls read the state as it is now.
TEST_F(EditorScreen, TheGridOutlivesARebuiltPlayerState) {
    read(90001);
    paint({0, 0}, kRed);
    // The old state object is replaced here while the grid's balls still exist. Showing positions
    // makes them consult the state during the strokes that follow, so a pointer kept from before
    // would be stale.
    GameData::getInstance(true)->setShowBallPos(true);
    paint({0, 0}, kBlue);
    map()->resetBallsVec();
    // The same object, not just equal settings: the ball has to look up the current state.
    EXPECT_EQ(map()->ballAt({0, 0})->getGameData(), GameData::getInstance(false));
    EXPECT_EQ(typeAt({0, 0}), 0);
}

}  // namespace
