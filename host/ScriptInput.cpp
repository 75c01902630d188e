/*
 * Turns the text of an input script into a list of events ordered by frame, then feeds them to the
 * engine as the game runs. Parsing checks each line, expands taps, strokes and key presses into
 * single events on successive frames, and replaces the stored list only once the whole text has
 * been accepted. Input is played through a cursor that only moves forward, so frames have to be
 * asked for in rising order. Screenshot events share the list but are looked up by frame without
 * the cursor, so the frame loop can ask for them before it dispatches that frame's input.
 */
#include "host/ScriptInput.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/events/EventDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/ui/IMEDispatcher.h"

namespace host {

namespace {

using Key = eng::EventKeyboard::KeyCode;

// What a script may ask for: frames up to a day of play, strokes of up to ten minutes, numbers far
// beyond any screen, and a million events in all. A script past them is refused with its line, never
// run out of memory or into an overflow.
constexpr long kMaxFrame = 60L * 60 * 60 * 24;
// 36,000 frames. This also bounds what one line can add: a drag makes at most 36,000 moves plus
// its press and its lift.
constexpr long kMaxStrokeFrames = 60L * 60 * 10;
constexpr float kMaxNumber = 100000.f;
constexpr size_t kMaxEvents = 1000000;

// A whole word of digits (a sign allowed) within 0..kMaxFrame; a saturated strtol is refused.
bool readLong(const std::string& word, long& out) {
    // Without this test an empty word would pass as 0, because strtol stops at once on the
    // terminator. A bare "+" arrives here as an empty word.
    if (word.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    out = std::strtol(word.c_str(), &end, 10);
    return end && *end == '\0' && errno != ERANGE && out >= 0 && out <= kMaxFrame;
}

// Accepts a word only if strtof consumes all of it. The finite test refuses "nan" and "inf", and
// also a number too large for a float, which strtof returns as infinity.
bool readFloat(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out) && std::fabs(out) <= kMaxNumber;
}

// Relies on the key codes of a run (A to Z, 0 to 9, F1 to F12) being consecutive in the engine's
// enum.
Key offset(Key first, int n) {
    return static_cast<Key>(static_cast<int>(first) + n);
}

}  // namespace

// Matches names without regard to case and leaves the key untouched when it returns false. A
// single letter is tried before the function keys, so "f" is the letter and "f5" is KEY_F1 + 4.
bool ScriptInput::keyByName(const std::string& name, Key& key) {
    std::string n;
    // The cast matters: toupper is undefined for negative values, which a plain char may hold for
    // bytes outside ASCII.
    for (char c : name) n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (n.size() == 1 && n[0] >= 'A' && n[0] <= 'Z') return key = offset(Key::KEY_A, n[0] - 'A'), true;
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return key = offset(Key::KEY_0, n[0] - '0'), true;
    if (n.size() >= 2 && n[0] == 'F') {
        long f = 0;
        if (readLong(n.substr(1), f) && f >= 1 && f <= 12) return key = offset(Key::KEY_F1, int(f - 1)), true;
    }
    static const std::pair<const char*, Key> named[] = {
        {"ESCAPE", Key::KEY_ESCAPE},     {"BACK", Key::KEY_BACK},       {"ENTER", Key::KEY_ENTER},
        {"SPACE", Key::KEY_SPACE},       {"TAB", Key::KEY_TAB},         {"BACKSPACE", Key::KEY_BACKSPACE},
        {"UP", Key::KEY_UP_ARROW},       {"DOWN", Key::KEY_DOWN_ARROW}, {"LEFT", Key::KEY_LEFT_ARROW},
        {"RIGHT", Key::KEY_RIGHT_ARROW},
    };
    for (const auto& [word, code] : named)
        if (n == word) return key = code, true;
    return false;
}

// On failure only the error is set; the events and the cursor of an earlier successful parse stay
// as they were. An empty text, or one of comments alone, is accepted and gives no events.
bool ScriptInput::parse(const std::string& text, std::string& error) {
    std::vector<ScriptEvent> events;
    std::istringstream lines(text);
    std::string line;
    long previous = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        // The comment is cut before the line is split, so neither typed text nor a file name can
        // contain '#'. Blank lines still count in the line number of an error.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        long frame = 0;
        const bool relative = words[0][0] == '+';
        // A relative line may use +0 to share the previous line's frame; an absolute one starts at
        // 1. The sign is removed first, so "+-3" reaches readLong as -3 and is refused.
        if (!readLong(relative ? words[0].substr(1) : words[0], frame) || frame < (relative ? 0 : 1))
            return fail("a line begins with its frame (1 to " + std::to_string(kMaxFrame) +
                        ", or +N), not \"" + words[0] + "\"");
        if (relative) frame += previous;
        // "+0" before any frame would be frame 0, which never runs: its input would be lost unsaid.
        if (frame < 1)
            return fail("a line begins with its frame (1 to " + std::to_string(kMaxFrame) +
                        ", or +N after a frame), not \"" + words[0] + "\" on the first frame line");
        // Both parts of a relative sum are already limited to kMaxFrame, so the addition cannot
        // overflow a long before this test.
        if (frame > kMaxFrame)
            return fail("frame " + std::to_string(frame) + " is past the last one a script may use, " +
                        std::to_string(kMaxFrame));
        // The next "+N" counts from the frame this line starts at, not from where its stroke ends:
        // after "10 drag ... 30", a line "+5" lands on frame 15, in the middle of the drag.
        previous = frame;
        if (words.size() < 2) return fail("a frame without a command");
        const std::string& command = words[1];
        std::vector<float> n;
        auto numbers = [&](size_t count) {
            // The count has to match exactly, so a surplus word is refused as well as an absent
            // one. The stroke commands drop their frame counts from the words before calling this.
            if (words.size() != 2 + count) return false;
            n.assign(count, 0.f);
            for (size_t i = 0; i < count; ++i)
                if (!readFloat(words[2 + i], n[i])) return false;
            return true;
        };
        auto touch = [&](ScriptEvent::Kind kind, long at, float x, float y) {
            ScriptEvent e;
            e.frame = at;
            e.kind = kind;
            e.point = eng::Vec2(x, y);
            events.push_back(e);
        };
        using K = ScriptEvent::Kind;
        // A press at the start, one move a frame to the end; the caller lifts it.
        auto stroke = [&](K down, K move, long steps) {
            // With frame 10, x from 0 to 100 and 4 steps, the press is at frame 10 and the moves
            // at frames 11 to 14 go to 25, 50, 75 and 100. Steps must be at least 1, which
            // strokeFits has checked by then.
            touch(down, frame, n[0], n[1]);
            for (long i = 1; i <= steps; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(steps);
                touch(move, frame + i, n[0] + (n[2] - n[0]) * t, n[1] + (n[3] - n[1]) * t);
            }
        };
        const std::string range = " (numbers within " + std::to_string(static_cast<long>(-kMaxNumber)) +
                                  ".." + std::to_string(static_cast<long>(kMaxNumber)) + ")";
        // A stroke of N moves and H held frames, lifted the frame after.
        auto strokeFits = [&](long steps, long hold) {
            // Each length is limited before the sum is formed, which keeps the sum small. A stroke
            // from frame 10 with 4 moves and a hold of 3 is lifted at frame 18.
            return steps >= 1 && steps <= kMaxStrokeFrames && hold <= kMaxStrokeFrames &&
                   frame + steps + hold + 1 <= kMaxFrame;
        };
        const std::string strokeBounds = "N frames of 1 to " + std::to_string(kMaxStrokeFrames) +
                                         ", H up to " + std::to_string(kMaxStrokeFrames) +
                                         ", ending by frame " + std::to_string(kMaxFrame);
        if (command == "down" || command == "move" || command == "up") {
            if (!numbers(2)) return fail(command + " needs X Y" + range);
            touch(command == "down" ? K::Down : command == "move" ? K::Move : K::Up, frame, n[0], n[1]);
        } else if (command == "tap") {
            if (!numbers(2)) return fail("tap needs X Y" + range);
            touch(K::Down, frame, n[0], n[1]);
            touch(K::Up, frame + 1, n[0], n[1]);
        } else if (command == "drag") {
            long hold = 0;
            bool keep = false;
            if (words.size() == 8) {
                if (words[7] == "hold")
                    keep = true;
                else if (!readLong(words[7], hold) || hold < 0)
                    return fail("drag's hold is a number of frames or \"hold\", not \"" + words[7] + "\"");
                // With the optional hold taken off, both forms of the command have seven words and
                // share the checks below.
                words.pop_back();
            }
            long steps = 0;
            if (words.size() != 7 || !readLong(words[6], steps) || !strokeFits(steps, hold))
                return fail("drag needs X1 Y1 X2 Y2 N [H], " + strokeBounds);
            words.pop_back();
            if (!numbers(4)) return fail("drag needs X1 Y1 X2 Y2 N [H]" + range);
            stroke(K::Down, K::Move, steps);
            // Held frames produce no events; the hold is just the gap between the last move and
            // this lift.
            if (!keep) touch(K::Up, frame + steps + hold + 1, n[2], n[3]);
        } else if (command == "rdrag") {
            long steps = 0;
            if (words.size() != 7 || !readLong(words[6], steps) || !strokeFits(steps, 0))
                return fail("rdrag needs X1 Y1 X2 Y2 N, " + strokeBounds);
            words.pop_back();
            if (!numbers(4)) return fail("rdrag needs X1 Y1 X2 Y2 N" + range);
            stroke(K::RightDown, K::RightMove, steps);
            touch(K::RightUp, frame + steps + 1, n[2], n[3]);
        } else if (command == "wheel") {
            if (!numbers(3)) return fail("wheel needs X Y STEPS" + range);
            touch(K::Wheel, frame, n[0], n[1]);
            // The touch helper has no scroll parameter, so the steps are written into the event it
            // has just appended.
            events.back().scroll = n[2];
        } else if (command == "key") {
            Key key = Key::KEY_NONE;
            if (words.size() != 3 || !keyByName(words[2], key))
                return fail("key needs a key name (F1..F12, A..Z, 0..9, ESCAPE, ENTER, SPACE, ...)");
            ScriptEvent e;
            e.frame = frame;
            e.kind = K::KeyDown;
            e.key = key;
            events.push_back(e);
            // The vector holds its own copy of the press, so the same variable can be altered and
            // added again as the release.
            e.frame = frame + 1;
            e.kind = K::KeyUp;
            events.push_back(e);
        } else if (command == "text") {
            // The text is the rest of the line as written, not its words.
            const size_t at = line.find("text", line.find(words[0]) + words[0].size());
            std::string typed = line.substr(at + 4);
            typed.erase(0, typed.find_first_not_of(" \t"));
            // When only blanks remain, find_last_not_of returns npos, and adding 1 wraps to 0,
            // which erases everything. The '\r' is dropped for files with Windows line ends.
            typed.erase(typed.find_last_not_of(" \t\r") + 1);
            if (typed.empty()) return fail("text needs the text to type");
            ScriptEvent e;
            e.frame = frame;
            e.kind = K::Text;
            e.file = typed;
            events.push_back(e);
        } else if (command == "screenshot") {
            if (words.size() != 3) return fail("screenshot needs a file name (without spaces)");
            ScriptEvent e;
            e.frame = frame;
            e.kind = K::Screenshot;
            e.file = words[2];
            events.push_back(e);
        } else {
            return fail("unknown command \"" + command + "\"");
        }
        // Checked after each line, so the list can pass the limit by no more than one line's
        // events before the script is refused.
        if (events.size() > kMaxEvents)
            return fail("the script holds more than " + std::to_string(kMaxEvents) + " events");
    }
    // Lines may go back in time, and a stroke reaches past the lines after it, so events are not
    // yet in frame order. Both lastFrame and dispatchInputOf depend on this order, and a stable
    // sort keeps events of one frame in the order of their lines.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    events_ = std::move(events);
    next_ = 0;
    return true;
}

bool ScriptInput::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script \"" + path + "\"";
        return false;
    }
    // For an empty file the stream insertion sets the fail bit, but str() still gives an empty
    // string, which parses as a script without events.
    std::stringstream text;
    text << in.rdbuf();
    if (!parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ScriptInput::hasScreenshots() const {
    return std::any_of(events_.begin(), events_.end(),
                       [](const ScriptEvent& e) { return e.kind == ScriptEvent::Kind::Screenshot; });
}

void ScriptInput::dispatchInputOf(long frame) {
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    using K = ScriptEvent::Kind;
    using Touch = eng::EventTouch::EventCode;
    using Mouse = eng::EventMouse::MouseEventType;
    using Button = eng::EventMouse::MouseButton;
    // The test is <= rather than ==, so events of a skipped frame are sent late instead of
    // blocking the cursor. Asking for the same frame twice sends nothing the second time.
    for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
        const ScriptEvent& e = events_[next_];
        switch (e.kind) {
            case K::Down:
                // Each left-button event goes out as a mouse event first and then as a touch with
                // id 0; the right button sends no touch.
                dispatcher->dispatchMouse(Mouse::MOUSE_DOWN, e.point, Button::BUTTON_LEFT);
                dispatcher->dispatchTouch(Touch::BEGAN, 0, e.point);
                break;
            case K::Move:
                dispatcher->dispatchMouse(Mouse::MOUSE_MOVE, e.point, Button::BUTTON_LEFT);
                dispatcher->dispatchTouch(Touch::MOVED, 0, e.point);
                break;
            case K::Up:
                dispatcher->dispatchMouse(Mouse::MOUSE_UP, e.point, Button::BUTTON_LEFT);
                dispatcher->dispatchTouch(Touch::ENDED, 0, e.point);
                break;
            case K::RightDown:
                dispatcher->dispatchMouse(Mouse::MOUSE_DOWN, e.point, Button::BUTTON_RIGHT);
                break;
            case K::RightMove:
                dispatcher->dispatchMouse(Mouse::MOUSE_MOVE, e.point, Button::BUTTON_RIGHT);
                break;
            case K::RightUp:
                dispatcher->dispatchMouse(Mouse::MOUSE_UP, e.point, Button::BUTTON_RIGHT);
                break;
            case K::Wheel:
                dispatcher->dispatchMouse(Mouse::MOUSE_SCROLL, e.point, Button::BUTTON_UNSET, 0.f, e.scroll);
                break;
            case K::KeyDown:
                dispatcher->dispatchKey(e.key, true);
                break;
            case K::KeyUp:
                dispatcher->dispatchKey(e.key, false);
                break;
            case K::Text:
                eng::ui::IMEDispatcher::getInstance()->dispatchInsertText(e.file);
                break;
            // Nothing to send, but the cursor still has to step over the event.
            case K::Screenshot:
                break;
        }
    }
}

// Scans the whole list and changes nothing, so it gives the same answer before or after the
// frame's input has been dispatched.
std::vector<std::string> ScriptInput::screenshotsOf(long frame) const {
    std::vector<std::string> files;
    for (const ScriptEvent& e : events_)
        if (e.kind == ScriptEvent::Kind::Screenshot && e.frame == frame) files.push_back(e.file);
    return files;
}

}  // namespace host
