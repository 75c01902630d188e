/*
 * Parses short scripts and checks the events they become: a kind, a frame and, depending on the
 * kind, a point, a scroll amount or a text. A line opens with its frame, either absolute or
 * counted with + from the line before, and one command may spread over many frames, so the events
 * are sorted by frame afterwards. A script that breaks a rule is refused with an error that gives
 * the line and the reason. dispatchInputOf then hands the events of one frame to the engine, which
 * the text test follows into a field being edited.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextField.h"
#include "host/ScriptInput.h"

// The scripted input of the game binary: what a tester writes becomes the touches and keys the
// engine gets, frame by frame.
namespace {

using host::ScriptEvent;
using host::ScriptInput;
using Kind = ScriptEvent::Kind;

// A failed parse is reported but does not stop the test, so the tests that index the result assert
// its size first.
std::vector<ScriptEvent> parsed(const std::string& text) {
    ScriptInput script;
    std::string error;
    EXPECT_TRUE(script.parse(text, error)) << error;
    return script.events();
}

TEST(ScriptInput, ATapIsADownAndAnUpOneFrameApart) {
    // A # opens a comment both on a line of its own and after a command, and neither gives an
    // event.
    auto events = parsed("# level 1\n100 tap 360 300   # the shooter\n");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Down);
    EXPECT_EQ(events[0].frame, 100);
    EXPECT_EQ(events[1].kind, Kind::Up);
    EXPECT_EQ(events[1].frame, 101);
    EXPECT_FLOAT_EQ(events[1].point.x, 360.f);
    EXPECT_FLOAT_EQ(events[1].point.y, 300.f);
}

TEST(ScriptInput, ADragMovesOncePerFrameHoldsAndLifts) {
    // From x 100 to 300 in 4 moves is 50 a frame, on frames 11 to 14. The hold of 2 covers frames
    // 15 and 16, which puts the up on 17.
    auto events = parsed("10 drag 100 200 300 400 4 2\n");
    ASSERT_EQ(events.size(), 6u);  // down, four moves, up
    EXPECT_EQ(events[0].kind, Kind::Down);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(events[i].kind, Kind::Move);
        EXPECT_EQ(events[i].frame, 10 + i);
        EXPECT_FLOAT_EQ(events[i].point.x, 100.f + 50.f * i);
    }
    EXPECT_EQ(events[5].kind, Kind::Up);
    EXPECT_EQ(events[5].frame, 17);  // 4 moves, held 2 frames, lifted the frame after
    EXPECT_FLOAT_EQ(events[5].point.y, 400.f);

    // The word "hold" in place of a frame count leaves out the up, so the fourth move is the last
    // event and the finger stays down.
    auto held = parsed("10 drag 100 200 300 400 4 hold\n");
    EXPECT_EQ(held.back().kind, Kind::Move);
}

TEST(ScriptInput, TheRightButtonDragsAndTheWheelTurnsForTheEditor) {
    // Without a hold the button lifts in the frame after the last move: down at 10, moves at 11
    // and 12, up at 13.
    auto events = parsed("10 rdrag 100 200 300 200 2\n20 wheel 50 60 -3\n");
    ASSERT_EQ(events.size(), 5u);  // down, two moves, up; the wheel
    EXPECT_EQ(events[0].kind, Kind::RightDown);
    EXPECT_EQ(events[2].kind, Kind::RightMove);
    EXPECT_FLOAT_EQ(events[2].point.x, 300.f);
    EXPECT_EQ(events[3].kind, Kind::RightUp);
    EXPECT_EQ(events[3].frame, 13);
    EXPECT_EQ(events[4].kind, Kind::Wheel);
    EXPECT_FLOAT_EQ(events[4].scroll, -3.f);
    EXPECT_FLOAT_EQ(events[4].point.y, 60.f);
}

TEST(ScriptInput, RelativeFramesCountFromThePreviousLineAndLinesOfAFrameKeepTheirOrder) {
    // +10 counts from 50 and gives 60, and +0 stays there. The move is written last but sorts
    // first. The key's up falls on 61, so it comes after the screenshot written below the key.
    auto events = parsed("50 down 1 1\n+10 key F3\n+0 screenshot a.png\n20 move 2 2\n");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, Kind::Move);  // frame 20 sorts first
    EXPECT_EQ(events[1].frame, 50);
    EXPECT_EQ(events[2].kind, Kind::KeyDown);
    EXPECT_EQ(events[2].frame, 60);
    EXPECT_EQ(events[3].kind, Kind::Screenshot);
    EXPECT_EQ(events[3].file, "a.png");
    EXPECT_EQ(events[4].kind, Kind::KeyUp);
    EXPECT_EQ(events[4].frame, 61);
}

TEST(ScriptInput, TheRunLastsToTheLastEventAndKnowsItsScreenshots) {
    ScriptInput script;
    std::string error;
    ASSERT_TRUE(script.parse("5 tap 1 1\n30 screenshot x.png\n", error));
    // The tap is over at frame 6, so the screenshot is what sets the end of the run.
    EXPECT_EQ(script.lastFrame(), 30);
    EXPECT_TRUE(script.hasScreenshots());
    EXPECT_EQ(script.screenshotsOf(30), std::vector<std::string>{"x.png"});
    EXPECT_TRUE(script.screenshotsOf(29).empty());
}

// The text in says is looked for inside the error and need not be the whole of it.
struct BadLine {
    const char* text;
    const char* says;
};
class ScriptErrors : public ::testing::TestWithParam<BadLine> {};
TEST_P(ScriptErrors, NameTheLineAndTheReason) {
    ScriptInput script;
    std::string error;
    EXPECT_FALSE(script.parse(GetParam().text, error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrors,
    ::testing::Values(BadLine{"tap 1 2\n", "line 1: a line begins with its frame"},
                      BadLine{"\n0 tap 1 2\n", "line 2: a line begins"},
                      BadLine{"5 tap 1\n", "tap needs X Y"}, BadLine{"5 tap 1 nan\n", "tap needs X Y"},
                      BadLine{"5 drag 1 2 3 4 0\n", "drag needs"}, BadLine{"5 drag 1 2 3 4 2 x\n", "hold"},
                      BadLine{"5 key F13\n", "key needs a key name"},
                      BadLine{"5 jump 1 2\n", "unknown command"},
                      BadLine{"5 screenshot\n", "screenshot needs a file"},
                      BadLine{"5 rdrag 1 2 3 4\n", "rdrag needs"},
                      BadLine{"5 wheel 1 2\n", "wheel needs X Y STEPS"}, BadLine{"5\n", "without a command"},
                      // Bounds: nothing runs out of memory or overflows.
                      BadLine{"1 drag 1 1 2 2 400000000\n", "line 1: drag needs"},
                      BadLine{"1 drag 1 1 2 2 10 400000000\n", "drag's hold"},
                      BadLine{"1 drag 1 1 2 2 36000 36001\n", "line 1: drag needs"},
                      BadLine{"1 rdrag 1 1 2 2 40000\n", "rdrag needs"},
                      BadLine{"9223372036854775807 tap 1 1\n", "line 1: a line begins"},
                      BadLine{"99999999999999999999 tap 1 1\n", "line 1: a line begins"},
                      BadLine{"+9223372036854775806 tap 1 1\n", "line 1: a line begins"},
                      BadLine{"5000000 tap 1 1\n+5000000 tap 1 1\n", "line 2: frame"},
                      BadLine{"5 tap 1e30 2\n", "tap needs X Y (numbers within"},
                      BadLine{"5 wheel 1 2 -1e9\n", "wheel needs"},
                      BadLine{"5 drag 1 2 3 -1e20 4\n", "drag needs X1 Y1 X2 Y2 N [H] (numbers"},
                      BadLine{"# first\n+0 tap 1 1\n", "line 2: a line begins with its frame"}));

// The parser's limits hold a long script: a million events are taken, one more line past them is
// refused with its number.
TEST(ScriptInput, AScriptOfTooManyEventsIsRefusedAtItsLine) {
    // With its down and up a drag of 35,000 moves makes 35,002 events, so 28 lines give 980,056
    // and a 29th would give 1,015,058. Each +1 counts from the start of the drag before, not from
    // its end, so the drags overlap and the frame numbers stay small.
    std::string text;
    for (int i = 0; i < 28; ++i) text += "+1 drag 0 0 1 1 35000\n";  // 35,002 events each
    ScriptInput script;
    std::string error;
    EXPECT_TRUE(script.parse(text, error)) << error;
    text += "+1 drag 0 0 1 1 35000\n";
    EXPECT_FALSE(script.parse(text, error));
    EXPECT_NE(error.find("line 29: the script holds more than 1000000 events"), std::string::npos) << error;
}

TEST(ScriptInput, TextIsTypedAsWrittenIntoTheFieldBeingEdited) {
    // Spaces around the text and the comment after it are dropped, while the two spaces between
    // the words are kept.
    auto events = parsed("5 text 25\n+1 text  12.5 \n+1 text two  words  # not typed\n");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::Text);
    // The typed text travels in file, the member that holds the name for a screenshot.
    EXPECT_EQ(events[0].file, "25");
    EXPECT_EQ(events[1].file, "12.5");
    EXPECT_EQ(events[2].file, "two  words");
    EXPECT_EQ(events[2].frame, 7);

    ScriptInput script;
    std::string error;
    // Once the comment is cut off nothing is left, which is an error and not an empty event.
    EXPECT_FALSE(script.parse("5 text   # nothing to type\n", error));
    EXPECT_EQ(error, "line 1: text needs the text to type");

    auto* field = eng::ui::TextField::create();
    // No scene holds the field, so the test keeps its own reference until the release at the end.
    field->retain();
    field->attachWithIME();
    ASSERT_TRUE(script.parse("1 text 2\n2 text 0\n", error)) << error;
    // Each call hands over one frame, and the text is added to what the field holds: "2" first,
    // then "20".
    script.dispatchInputOf(1);
    EXPECT_EQ(field->getString(), "2");
    script.dispatchInputOf(2);
    EXPECT_EQ(field->getString(), "20");
    field->detachWithIME();
    field->release();
}

TEST(ScriptInput, KeysByName) {
    using Key = eng::EventKeyboard::KeyCode;
    // Case does not matter: "f3" here and "F3" in the script with relative frames are both taken.
    // F0 is refused here, as F13 is among the bad lines.
    Key k = Key::KEY_NONE;
    ASSERT_TRUE(ScriptInput::keyByName("f3", k));
    EXPECT_EQ(k, Key::KEY_F3);
    ASSERT_TRUE(ScriptInput::keyByName("Z", k));
    EXPECT_EQ(k, Key::KEY_Z);
    ASSERT_TRUE(ScriptInput::keyByName("escape", k));
    EXPECT_EQ(k, Key::KEY_ESCAPE);
    EXPECT_FALSE(ScriptInput::keyByName("F0", k));
}

}  // namespace
