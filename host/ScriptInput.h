#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/events/EventKeyboard.h"

namespace host {

// Scripted input for the game binary (--script FILE): touches, keys and screenshots stamped by
// frame, in design coordinates (720 x 1280 by default, origin at the bottom left, y up). It is how a
// tester replays a bug and how the end-to-end tests play a level; with the same --seed a script gives
// the same run on every machine.
//
// One command a line; '#' starts a comment. A line begins with its frame: a number is the frame
// itself (the first frame the game runs is 1), "+N" is N frames after the previous line's frame.
//
//   FRAME down X Y                   finger down
//   FRAME move X Y                   finger moves (while down)
//   FRAME up X Y                     finger lifted
//   FRAME tap X Y                    down at FRAME, up at the same point one frame later
//   FRAME drag X1 Y1 X2 Y2 N [H]     down at (X1, Y1), one move a frame for N frames to (X2, Y2),
//                                    held there H frames (default 0), lifted the frame after;
//                                    H "hold" keeps the finger down
//   FRAME rdrag X1 Y1 X2 Y2 N       the right mouse button down at (X1, Y1), one move a frame with it
//                                    held for N frames to (X2, Y2), released the frame after (the
//                                    level editor erases with it)
//   FRAME wheel X Y STEPS            the mouse wheel turned STEPS (above 0: away from the player) with
//                                    the pointer at (X, Y)
//   FRAME key NAME                   key pressed at FRAME, released one frame later (F1..F12, A..Z,
//                                    0..9, ESCAPE, BACK, ENTER, SPACE, TAB, BACKSPACE, UP, DOWN,
//                                    LEFT, RIGHT)
//   FRAME text TEXT                  TEXT typed into the text field being edited (the rest of the
//                                    line, spaces inside it kept; nothing without such a field)
//   FRAME screenshot FILE            the picture of FRAME once it is drawn, as PNG
//
// The finger is also the left mouse button, as in the window. Input of a frame reaches the game
// before that frame runs, in the order of the lines.
struct ScriptEvent {
    enum class Kind {
        Down,
        Move,
        Up,
        KeyDown,
        KeyUp,
        Screenshot,
        RightDown,
        RightMove,
        RightUp,
        Wheel,
        Text
    };
    long frame = 0;
    Kind kind = Kind::Down;
    eng::Vec2 point;
    eng::EventKeyboard::KeyCode key = eng::EventKeyboard::KeyCode::KEY_NONE;
    std::string file;    // a screenshot's file, or the typed text
    float scroll = 0.f;  // wheel steps
};

class ScriptInput {
public:
    // Reads a script's text; false with "line N: reason" for the first line it cannot read.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);  // the file's text; its name in the error

    // The events, ordered by frame (lines of one frame keep their order).
    const std::vector<ScriptEvent>& events() const { return events_; }
    long lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }
    bool hasScreenshots() const;

    // The input events of the frame about to run, dispatched to the engine.
    void dispatchInputOf(long frame);
    // The screenshots due once the frame is drawn.
    std::vector<std::string> screenshotsOf(long frame) const;

    static bool keyByName(const std::string& name, eng::EventKeyboard::KeyCode& key);

private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;  // first event not yet dispatched
};

}  // namespace host
