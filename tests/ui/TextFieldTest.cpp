// Text fields as the editor uses them: a tap starts editing, typed text arrives through the IME
// dispatcher, Backspace and Enter come through the keyboard listeners.

#include <gtest/gtest.h>

#include <vector>

#include "engine/events/EventKeyboard.h"
#include "engine/scene/Scene.h"
#include "engine/ui/IMEDispatcher.h"
#include "engine/ui/TextField.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Size;
using eng::Vec2;
using eng::ui::IMEDispatcher;
using eng::ui::TextField;
using Ev = TextField::EventType;
using Key = eng::EventKeyboard::KeyCode;

// A 200x40 field at (100, 100)-(300, 140).
class TextFieldFixture : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        field = make(Vec2(100.f, 100.f));
        // Listens to this field only; events of other fields made by a test are not recorded.
        field->addEventListener([this](eng::Ref*, Ev e) { events.push_back(e); });
    }

    TextField* make(Vec2 at) {
        // The first argument is the placeholder: the label shows it while the field's own string
        // is empty.
        TextField* f = TextField::create("odds", "Arial", 24);
        f->ignoreContentAdaptWithSize(false);
        f->setContentSize(Size(200.f, 40.f));
        f->setAnchorPoint(Vec2(0.f, 0.f));
        f->setPosition(at);
        scene()->addChild(f);
        return f;
    }

    void tap(Vec2 p) {
        touchDown(0, p);
        touchUp(0, p);
    }
    // Goes to the dispatcher and names no field, so the text reaches whichever field is attached,
    // or none.
    void type(const std::string& text) { IMEDispatcher::getInstance()->dispatchInsertText(text); }

    TextField* field = nullptr;
    std::vector<Ev> events;
};

TEST_F(TextFieldFixture, TapAttachesAndTypedTextArrives) {
    type("lost");  // nothing is attached yet
    tap({150, 120});
    EXPECT_TRUE(field->isAttachedWithIME());
    type("4");
    type("2");
    EXPECT_EQ(field->getString(), "42");
    // The text typed before the tap leaves no event, and each later call gives one.
    EXPECT_EQ(events, (std::vector<Ev>{Ev::ATTACH_WITH_IME, Ev::INSERT_TEXT, Ev::INSERT_TEXT}));
}

TEST_F(TextFieldFixture, BackspaceDeletesOneCharacterAndEnterEndsEditing) {
    tap({150, 120});
    // The second character takes two bytes in UTF-8, so a Backspace that removed a single byte
    // would leave a broken string. Both characters arrive in one call and so give one insert
    // event.
    type("5é");
    keyPress(Key::KEY_BACKSPACE);
    EXPECT_EQ(field->getString(), "5");
    keyPress(Key::KEY_ENTER);
    EXPECT_FALSE(field->isAttachedWithIME());
    type("9");
    keyPress(Key::KEY_BACKSPACE);
    EXPECT_EQ(field->getString(), "5");
    // The list ends with the detach: the 9 and the second Backspace changed nothing and sent
    // nothing.
    EXPECT_EQ(events, (std::vector<Ev>{Ev::ATTACH_WITH_IME, Ev::INSERT_TEXT, Ev::DELETE_BACKWARD,
                                       Ev::DETACH_WITH_IME}));
}

struct MaxLengthCase {
    int max;
    std::vector<std::string> typed;
    std::string expect;
};

class TextFieldMaxLength : public TextFieldFixture, public ::testing::WithParamInterface<MaxLengthCase> {};

TEST_P(TextFieldMaxLength, KeepsAtMostMaxLengthCharacters) {
    field->setMaxLengthEnabled(true);
    field->setMaxLength(GetParam().max);
    tap({150, 120});
    for (const std::string& t : GetParam().typed) type(t);
    EXPECT_EQ(field->getString(), GetParam().expect);
}

// The limit counts characters, not bytes: two accented letters fit a limit of 2 though they take
// four bytes. Text that is too long is cut to fit, not refused whole, and a limit of 0 lets
// nothing in.
INSTANTIATE_TEST_SUITE_P(Lengths, TextFieldMaxLength,
                         ::testing::Values(MaxLengthCase{3, {"1", "2", "3", "4"}, "123"},
                                           MaxLengthCase{3, {"12345"}, "123"},
                                           MaxLengthCase{2, {"éàü"}, "éà"}, MaxLengthCase{0, {"x"}, ""}));

TEST_F(TextFieldFixture, TapElsewhereOrAnotherFieldEndsEditing) {
    // Covers y 300 to 340, clear of the first field, so each tap hits one field.
    TextField* other = make(Vec2(100.f, 300.f));
    tap({150, 120});
    tap({150, 320});
    // Attaching one field detaches the other, so typed text has a single receiver.
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_TRUE(other->isAttachedWithIME());
    type("7");
    EXPECT_EQ(other->getString(), "7");
    EXPECT_EQ(field->getString(), "");
    // Outside both fields, so editing ends with no new field taking over.
    tap({600, 600});
    EXPECT_FALSE(other->isAttachedWithIME());
}

TEST_F(TextFieldFixture, SetStringShowsTextAndCursorWhileEditing) {
    field->setCursorEnabled(true);
    EXPECT_EQ(field->getLabelRenderer()->getString(), "odds");
    field->setString("0.5");
    EXPECT_EQ(field->getString(), "0.5");
    tap({150, 120});
    // The cursor is added to the label only; the string the game reads stays free of it.
    EXPECT_EQ(field->getLabelRenderer()->getString(), "0.5|");
    EXPECT_EQ(field->getString(), "0.5");
}

}  // namespace
