/*
 * Exercises the desktop host from the outside: whole frame-loop runs judged by the pictures and
 * counters they leave, the frame-rate overlay fed with made-up clock times, and SDL events pushed
 * into a window and followed into the engine. The frame-loop tests construct an application, fill
 * in a CommandLine and run a FrameLoop until its frame limit. The input tests share one window
 * opened in SetUp. Their helpers only queue events, so a test builds its sequence first, lets
 * pollEvents deliver it, and then compares what the listeners or application hooks recorded.
 */
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/actions/MoveBy.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/IMEDispatcher.h"
#include "engine/ui/TextField.h"
#include "host/CommandLine.h"
#include "host/DesktopWindow.h"
#include "host/FrameLoop.h"
#include "host/StatsOverlay.h"
#include "tests/render/LeakSuppressions.h"
#include "tests/render/RenderFixture.h"

namespace {

using render_test::RenderFixture;

class HostWindowTest : public RenderFixture {
public:
    // Loads Mesa once and keeps it, so that the leak report at exit can name its allocations.
    static void SetUpTestSuite() {
        // The probe is needed only to get Mesa loaded and dies at the end of this function; the
        // pinned libraries stay mapped after it. If it cannot open, nothing is pinned and the
        // suite still goes on.
        host::DesktopWindow probe;
        if (probe.open(16, 16, true)) render_test::pinGraphicsLibraries();
    }
};

// What the frame loop runs: the game's design resolution and one scene filled with a known colour.
class PlainColourApp : public eng::Application {
public:
    // Red, green and blue all differ, so a picture with swapped channels would not match.
    static constexpr eng::Color4B kFill{30, 40, 80, 255};
    bool applicationDidFinishLaunching() override {
        auto* director = eng::Director::getInstance();
        // The resolution is set before the scene exists, because the layer below copies whatever
        // size the scene has at that moment and must reach the corner pixel the test reads.
        director->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::SHOW_ALL);
        auto* scene = eng::Scene::create();
        const eng::Size size = scene->getContentSize();
        scene->addChild(eng::LayerColor::create(kFill, size.width, size.height));
        director->runWithScene(scene);
        return true;
    }
};

TEST_F(HostWindowTest, HeadlessRunWritesAScreenshotOfTheDesignSize) {
    // The app is not passed to the loop: the engine finds it through its Application base. It must
    // therefore be constructed before the run and outlive it, even where the variable looks
    // unused.
    PlainColourApp app;
    host::CommandLine options;
    const char* argv[] = {"plombaro", "--headless", "--frames", "3", "--screenshot", "shot.png"};
    std::string error;
    // The count of 6 includes the program name in argv[0]; change it together with the array.
    ASSERT_TRUE(options.parse(6, argv, error)) << error;
    // Replaces the bare name just parsed, so the picture lands in the test's own directory and not
    // in the current one.
    options.screenshot = writablePath() + "shot.png";
    options.assetsDir = writablePath();
    ASSERT_EQ(host::FrameLoop(options).run(), 0);
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), 3u);
    eng::Image shot;
    ASSERT_TRUE(shot.initWithImageFile(options.screenshot));
    // No window size was given on the command line, so the picture has the design size, 720 x
    // 1280.
    EXPECT_EQ(shot.getWidth(), 720);
    EXPECT_EQ(shot.getHeight(), 1280);
    // The scene's fill in a corner.
    EXPECT_EQ(shot.getData()[0], PlainColourApp::kFill.r);
    EXPECT_EQ(shot.getData()[1], PlainColourApp::kFill.g);
    EXPECT_EQ(shot.getData()[2], PlainColourApp::kFill.b);
}

TEST_F(HostWindowTest, PlainHeadlessRunsDrawNothingButRunTheFrames) {
    PlainColourApp app;
    host::CommandLine options;
    options.headless = true;
    options.frames = 5;
    options.assetsDir = writablePath();
    ASSERT_EQ(host::FrameLoop(options).run(), 0);
    // The FrameLoop was a temporary and is already gone; the director and renderer are reached
    // through getInstance, so their counters can still be read after the run.
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), 5u);
    EXPECT_TRUE(eng::Renderer::getInstance()->isHeadless());
    EXPECT_GT(eng::Renderer::getInstance()->getDrawCalls(), 0u) << "the scene is still visited";
}

// A square that slides 10 units a frame across a dark screen, so pictures of different frames differ.
class SlidingSquareApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* director = eng::Director::getInstance();
        director->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::SHOW_ALL);
        auto* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(eng::Color4B(30, 40, 80, 255), 720, 1280));
        auto* square = eng::LayerColor::create(eng::Color4B(240, 200, 50, 255), 100, 100);
        square->setPosition(0.f, 600.f);
        // 600 units in one second is 10 a frame at 60 frames a second. After 30 frames the square
        // is about half way, still moving and still on the screen.
        square->runAction(eng::MoveBy::create(1.f, eng::Vec2(600.f, 0.f)));
        scene->addChild(square);
        director->runWithScene(scene);
        return true;
    }
};

// A headless run draws only the frames it takes pictures of, and those pictures are what a run
// drawing every frame shows.
TEST_F(HostWindowTest, HeadlessPicturesDrawOnlyTheirFramesAndShowTheSameFrames) {
    SlidingSquareApp app;
    // Does one complete run and returns how many of its frames were drawn. The loop is a named
    // variable because framesDrawn is read after run. EXPECT is used since ASSERT macros do not
    // compile in a lambda that returns a value.
    auto run = [this](const std::string& script, const std::string& last) {
        host::CommandLine options;
        options.headless = true;
        options.frames = 30;
        // 180 x 320 is a quarter of 720 x 1280 each way. The shape is the same, so SHOW_ALL has no
        // bars to add.
        options.windowWidth = 180;
        options.windowHeight = 320;
        options.windowGiven = true;
        options.assetsDir = writablePath();
        options.screenshot = writablePath() + last;
        options.script = writablePath() + script;
        host::FrameLoop loop(options);
        EXPECT_EQ(loop.run(), 0);
        return loop.framesDrawn();
    };
    // A script line is a frame number, a command and a path, such as "1 screenshot
    // .../every-1.png". Asking for all 30 frames forces each to be drawn, which gives the
    // reference pictures for the sparse run.
    std::string every;
    for (int f = 1; f <= 30; ++f)
        every +=
            std::to_string(f) + " screenshot " + writablePath() + "every-" + std::to_string(f) + ".png\n";
    writeText("every.txt", every);
    writeText("one.txt", "10 screenshot " + writablePath() + "one-10.png\n");
    // 30 and not 31: frame 30 is wanted by the script and by the final screenshot, but is drawn
    // once.
    EXPECT_EQ(run("every.txt", "every-last.png"), 30);
    EXPECT_EQ(run("one.txt", "one-last.png"), 2) << "frame 10 and the last one";

    // Compares decoded pixels, not PNG bytes. They are copied into a vector because the Image is
    // destroyed when the lambda returns.
    auto pixels = [this](const std::string& name) {
        eng::Image image;
        EXPECT_TRUE(image.initWithImageFile(writablePath() + name)) << name;
        return std::vector<uint8_t>(image.getData(), image.getData() + image.getDataLen());
    };
    EXPECT_EQ(pixels("one-10.png"), pixels("every-10.png"));
    EXPECT_EQ(pixels("one-last.png"), pixels("every-last.png"));
    // Guards the two comparisons above, which would also pass if the square stood still in both
    // runs. Frames 10 and 30 are 20 steps apart, about 200 units.
    EXPECT_NE(pixels("one-10.png"), pixels("one-last.png")) << "the square moved between them";
}

// The overlay's rate is of frames per second of the wall clock, whatever step the game takes.
TEST_F(HostWindowTest, TheStatsOverlayCountsFramesByTheWallClock) {
    struct Case {
        double frameSeconds;
        // Matched against the first 8 characters of the text, so the short "FPS 8.0 " includes the
        // space that has to follow the number.
        const char* shown;
    };
    // Frame times a double holds exactly, so half a second is reached on the frame it should be.
    for (const Case& c :
         {Case{1.0 / 64.0, "FPS 64.0"}, Case{1.0 / 32.0, "FPS 32.0"}, Case{0.125, "FPS 8.0 "}}) {
        host::StatsOverlay overlay;
        auto* renderer = eng::Renderer::getInstance();
        // The first draw only gives the overlay its starting time. Starting at 100.0 and not 0
        // shows that the rate comes from differences between times.
        overlay.draw(renderer, 100.0);
        EXPECT_EQ(overlay.text(), "") << "nothing counted yet";
        // The bound is inclusive, so the last draw falls exactly half a second after the first. At
        // 1/64 s that is 32 draws, and 32 / 0.5 = 64.0; at 0.125 s it is 4 draws, and 4 / 0.5 =
        // 8.0.
        for (int i = 1; i * c.frameSeconds <= 0.5; ++i) overlay.draw(renderer, 100.0 + i * c.frameSeconds);
        EXPECT_EQ(overlay.text().substr(0, 8), c.shown) << overlay.text();
    }
}

// Records the application hooks the window calls.
class RecordingApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { hooks.push_back("background"); }
    void applicationWillEnterForeground() override { hooks.push_back("foreground"); }
    // The window hands over a callback, and the application agrees to the closing by calling it.
    // Calling it at once lets the same pollEvents call report the end by returning false.
    void applicationWillCloseWindow(std::function<void()> close) override {
        hooks.push_back("close");
        close();
    }
    std::vector<std::string> hooks;
};

// Puts listeners for touches and keys on the fixture's scene and keeps what they hear as plain
// values, in order of arrival, so a test can compare a whole sequence at once.
class HostInput : public HostWindowTest {
protected:
    void SetUp() override {
        HostWindowTest::SetUp();
        // A failure here skips the test body, but TearDown still runs, so close can be called on a
        // window that never opened.
        ASSERT_TRUE(window_.open(720, 1280, true));
        render_test::pinGraphicsLibraries();
        auto* touch = eng::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            record("began", t);
            return true;
        };
        touch->onTouchMoved = [this](eng::Touch* t, eng::Event*) { record("moved", t); };
        touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) { record("ended", t); };
        touch->onTouchCancelled = [this](eng::Touch* t, eng::Event*) { record("cancelled", t); };
        dispatcher()->addEventListenerWithSceneGraphPriority(touch, scene());
        auto* keys = eng::EventListenerKeyboard::create();
        // Only releases are recorded, so a press and release pair leaves one entry in keys_.
        keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode k, eng::Event*) {
            keys_.push_back(static_cast<int>(k));
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(keys, scene());
        // The window just opened owns the current GL context, which is how its SDL id is found.
        // Queued events carry this id to say which window they are for.
        windowId_ = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    }
    void TearDown() override {
        window_.close();
        HostWindowTest::TearDown();
    }
    static eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }
    // Coordinates are cut to whole units so that entries compare exactly as text, in the form
    // "began 100,1080".
    void record(const char* what, eng::Touch* t) {
        touches_.push_back(std::string(what) + " " + std::to_string(static_cast<int>(t->getLocation().x)) +
                           "," + std::to_string(static_cast<int>(t->getLocation().y)));
    }
    // x and y are window coordinates with y growing downwards. The state is the mask of buttons
    // held and is used for motion only; presses and releases are always of the left button.
    void mouse(Uint32 type, int x, int y, Uint32 state = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = windowId_;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = state;
        } else {
            e.button.windowID = windowId_;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        // SDL copies the event into its queue, so the local one may go out of scope.
        SDL_PushEvent(&e);
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId_;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId_;
        // Only the keycode is filled in; the scancode stays zero, so these tests depend on
        // translation by keycode.
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }

    host::DesktopWindow window_;
    Uint32 windowId_ = 0;
    std::vector<std::string> touches_;
    std::vector<int> keys_;
};

TEST_F(HostInput, TheMouseIsTheFirstFingerInDesignCoordinates) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    mouse(SDL_MOUSEMOTION, 110, 220, SDL_BUTTON_LMASK);
    mouse(SDL_MOUSEBUTTONUP, 120, 240);
    mouse(SDL_MOUSEMOTION, 300, 300, 0);  // moving with no button pressed is no touch
    ASSERT_TRUE(window_.pollEvents());
    // The window has the design size, so x is unchanged and only y is turned over: 1280 - 200 =
    // 1080, 1280 - 220 = 1060 and 1280 - 240 = 1040.
    const std::vector<std::string> want{"began 100,1080", "moved 110,1060", "ended 120,1040"};
    EXPECT_EQ(touches_, want);
}

TEST_F(HostInput, KeysReachTheListenersWithTheEnginesCodes) {
    for (SDL_Keycode k : {SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F10, SDLK_ESCAPE, SDLK_a}) {
        key(k, true);
        key(k, false);
    }
    ASSERT_TRUE(window_.pollEvents());
    // The first four are the codes for F2, F3, F4 and F10 as plain numbers, so renumbering the
    // engine's enum fails here. Escape is expected as KEY_BACK.
    const std::vector<int> want{48,
                                49,
                                50,
                                56,
                                static_cast<int>(eng::EventKeyboard::KeyCode::KEY_BACK),
                                static_cast<int>(eng::EventKeyboard::KeyCode::KEY_A)};
    EXPECT_EQ(keys_, want);
}

TEST_F(HostInput, TypedTextReachesTheFieldBeingEditedAndOnlyWhileItIs) {
    auto* field = eng::ui::TextField::create("-", "", 24.f);
    field->setString("100");
    scene()->addChild(field);
    // The two event types keep their text in different members of the SDL_Event union, so each
    // branch fills its own. SDL_strlcpy cuts text that is too long and always terminates it.
    auto text = [this](Uint32 type, const char* utf8) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_TEXTINPUT) {
            e.text.windowID = windowId_;
            SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        } else {
            e.edit.windowID = windowId_;
            SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
        }
        SDL_PushEvent(&e);
    };
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field is being edited";
    field->attachWithIME();
    EXPECT_TRUE(SDL_IsTextInputActive());
    text(SDL_TEXTINPUT, "2");
    text(SDL_TEXTINPUT, "0\xc3\xa9");  // UTF-8 as SDL gives it
    // The text is now "10020" plus an e with an acute accent, one character in two bytes.
    // Backspace must remove both bytes; taking one would leave broken UTF-8 and not "10020".
    key(SDLK_BACKSPACE, true);
    key(SDLK_BACKSPACE, false);
    text(SDL_TEXTEDITING, "ka");  // an input method still composing
    ASSERT_TRUE(window_.pollEvents());
    EXPECT_EQ(field->getString(), "10020");
    // Text still being composed is held apart from the string, which is why "ka" does not appear
    // in getString.
    EXPECT_EQ(field->getEditingText(), "ka");

    key(SDLK_ESCAPE, true);  // the edit is dropped
    key(SDLK_ESCAPE, false);
    ASSERT_TRUE(window_.pollEvents());
    EXPECT_FALSE(field->isAttachedWithIME());
    // Escape goes back to the string the field had when editing began, undoing the typed text and
    // the backspace together.
    EXPECT_EQ(field->getString(), "100");
    EXPECT_FALSE(SDL_IsTextInputActive());

    field->attachWithIME();
    text(SDL_TEXTINPUT, "7");
    // Return also ends the edit but keeps its result: "100" and "7" give "1007".
    key(SDLK_RETURN, true);
    key(SDLK_RETURN, false);
    ASSERT_TRUE(window_.pollEvents());
    EXPECT_EQ(field->getString(), "1007");
    EXPECT_FALSE(field->isAttachedWithIME());
    text(SDL_TEXTINPUT, "9");  // typed with no field being edited: nowhere
    ASSERT_TRUE(window_.pollEvents());
    EXPECT_EQ(field->getString(), "1007");
}

TEST_F(HostInput, LosingFocusGoesToTheBackgroundAndCancelsTouches) {
    RecordingApp app;
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already in the background: told once
    mouse(SDL_MOUSEBUTTONUP, 100, 200);      // the cancelled touch does not end
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(window_.pollEvents());
    // The cancel reports the position of the press, 1280 - 200 = 1080. The later button release
    // must not add a third entry.
    const std::vector<std::string> wantTouches{"began 100,1080", "cancelled 100,1080"};
    EXPECT_EQ(touches_, wantTouches);
    const std::vector<std::string> wantHooks{"background", "foreground"};
    EXPECT_EQ(app.hooks, wantHooks);
}

TEST_F(HostInput, ClosingTheWindowAsksTheApplicationThenQuits) {
    RecordingApp app;
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(window_.pollEvents());
    EXPECT_EQ(app.hooks, std::vector<std::string>{"close"});
}

}  // namespace
