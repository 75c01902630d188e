/*
 * Connects SDL2 to the engine. open() starts SDL video, creates the window and its GL context, and
 * hands the renderer a GL backend; close() undoes this in reverse. In between, pollEvents() turns
 * SDL events into engine mouse, touch, key and text calls, and present() shows the drawn frame.
 * The frame size can change from either side: updateFrameSize() carries the window's size to the
 * director, followFrameSize() carries the director's to the window, and shownWidth_ and
 * shownHeight_ hold the size last settled.
 */
#include "host/DesktopWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/IMEDispatcher.h"

namespace host {

namespace {

using Key = eng::EventKeyboard::KeyCode;

// The range checks need both SDL's codes and the engine's enum to run consecutively: SDLK_c is
// SDLK_a + 2 and so becomes KEY_A + 2. Keypad 0 has its own case because SDL numbers it after
// keypad 9. A key without a counterpart gives KEY_NONE, which pollEvents() does not dispatch.
Key keyFor(SDL_Keycode k) {
    auto offset = [](Key first, int n) { return static_cast<Key>(static_cast<int>(first) + n); };
    if (k >= SDLK_a && k <= SDLK_z) return offset(Key::KEY_A, k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return offset(Key::KEY_0, k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return offset(Key::KEY_F1, k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return offset(Key::KEY_KP_1, k - SDLK_KP_1);
    switch (k) {
        case SDLK_ESCAPE:
            return Key::KEY_ESCAPE;
        case SDLK_AC_BACK:
            return Key::KEY_BACK;
        case SDLK_BACKSPACE:
            return Key::KEY_BACKSPACE;
        case SDLK_TAB:
            return Key::KEY_TAB;
        case SDLK_RETURN:
            return Key::KEY_ENTER;
        case SDLK_PAUSE:
            return Key::KEY_PAUSE;
        case SDLK_SCROLLLOCK:
            return Key::KEY_SCROLL_LOCK;
        case SDLK_PRINTSCREEN:
            return Key::KEY_PRINT;
        case SDLK_CAPSLOCK:
            return Key::KEY_CAPS_LOCK;
        case SDLK_LSHIFT:
            return Key::KEY_LEFT_SHIFT;
        case SDLK_RSHIFT:
            return Key::KEY_RIGHT_SHIFT;
        case SDLK_LCTRL:
            return Key::KEY_LEFT_CTRL;
        case SDLK_RCTRL:
            return Key::KEY_RIGHT_CTRL;
        case SDLK_LALT:
            return Key::KEY_LEFT_ALT;
        case SDLK_RALT:
            return Key::KEY_RIGHT_ALT;
        case SDLK_LGUI:
            return Key::KEY_LEFT_SUPER;
        case SDLK_RGUI:
            return Key::KEY_RIGHT_SUPER;
        case SDLK_MENU:
            return Key::KEY_MENU;
        case SDLK_INSERT:
            return Key::KEY_INSERT;
        case SDLK_DELETE:
            return Key::KEY_DELETE;
        case SDLK_HOME:
            return Key::KEY_HOME;
        case SDLK_END:
            return Key::KEY_END;
        case SDLK_PAGEUP:
            return Key::KEY_PG_UP;
        case SDLK_PAGEDOWN:
            return Key::KEY_PG_DOWN;
        case SDLK_LEFT:
            return Key::KEY_LEFT_ARROW;
        case SDLK_RIGHT:
            return Key::KEY_RIGHT_ARROW;
        case SDLK_UP:
            return Key::KEY_UP_ARROW;
        case SDLK_DOWN:
            return Key::KEY_DOWN_ARROW;
        case SDLK_NUMLOCKCLEAR:
            return Key::KEY_NUM_LOCK;
        case SDLK_KP_0:
            return Key::KEY_KP_0;
        case SDLK_KP_PLUS:
            return Key::KEY_KP_PLUS;
        case SDLK_KP_MINUS:
            return Key::KEY_KP_MINUS;
        case SDLK_KP_MULTIPLY:
            return Key::KEY_KP_MULTIPLY;
        case SDLK_KP_DIVIDE:
            return Key::KEY_KP_DIVIDE;
        case SDLK_KP_PERIOD:
            return Key::KEY_KP_PERIOD;
        case SDLK_KP_ENTER:
            return Key::KEY_KP_ENTER;
        case SDLK_KP_EQUALS:
            return Key::KEY_KP_EQUAL;
        case SDLK_SYSREQ:
            return Key::KEY_SYSREQ;
        case SDLK_SPACE:
            return Key::KEY_SPACE;
        case SDLK_QUOTE:
            return Key::KEY_APOSTROPHE;
        case SDLK_COMMA:
            return Key::KEY_COMMA;
        case SDLK_MINUS:
            return Key::KEY_MINUS;
        case SDLK_PERIOD:
            return Key::KEY_PERIOD;
        case SDLK_SLASH:
            return Key::KEY_SLASH;
        case SDLK_SEMICOLON:
            return Key::KEY_SEMICOLON;
        case SDLK_EQUALS:
            return Key::KEY_EQUAL;
        case SDLK_LEFTBRACKET:
            return Key::KEY_LEFT_BRACKET;
        case SDLK_BACKSLASH:
            return Key::KEY_BACK_SLASH;
        case SDLK_RIGHTBRACKET:
            return Key::KEY_RIGHT_BRACKET;
        case SDLK_BACKQUOTE:
            return Key::KEY_GRAVE;
        default:
            return Key::KEY_NONE;
    }
}

}  // namespace

DesktopWindow::~DesktopWindow() {
    close();
}

bool DesktopWindow::open(int width, int height, bool offscreen) {
    // SDL picks its video driver during initialisation, so the hint has to be set before it.
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        eng::log("DesktopWindow: no video: %s", SDL_GetError());
        return false;
    }
    // Set only after a successful start, so that close() balances it with exactly one quit.
    sdlStarted_ = true;
    // The application's hook may change the attributes, so it runs before they are read. Without
    // an application the current attributes are used.
    if (auto* app = eng::Application::getInstance()) app->initGLContextAttrs();
    const eng::GLContextAttrs attrs = eng::Application::getGLContextAttrs();
    // SDL applies these attributes when it creates the window and the context, so they must all be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A count of 0, as DemoApp passes, leaves multisampling unrequested.
    if (attrs.multisamplingCount > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attrs.multisamplingCount);
    }
    if (!offscreen) {
        // The window fits the screen: a default or asked size taller than the usable area shrinks,
        // keeping its aspect.
        SDL_Rect usable;
        // The limit is nine tenths of the first display's usable height. With 1000 usable, a 720 x
        // 1280 request becomes 900 high and 720 * 900 / 1280 = 506 wide. Multiplying before
        // dividing keeps the integer result close to the aspect.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h * 9 / 10) {
            const int h = usable.h * 9 / 10;
            width = std::max(1, width * h / height);
            height = h;
        }
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    // An offscreen surface cannot be resized: it is made square, so the game can turn its frame
    // (the level editor is 1280 x 720) and still draw it whole.
    offscreen_ = offscreen;
    // A 720 x 1280 request gives a side of 1280, so a later 1280 x 720 frame fits too.
    surfaceSide_ = std::max(width, height);
    window_ = SDL_CreateWindow("Plombaro!", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               offscreen ? surfaceSide_ : width, offscreen ? surfaceSide_ : height, flags);
    if (!window_) {
        eng::log("DesktopWindow: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    // By now the window exists and video is running; close() releases both.
    if (!context_) {
        eng::log("DesktopWindow: no OpenGL ES 2 context: %s", SDL_GetError());
        close();
        return false;
    }
    // The interval applies to the current context, which SDL_GL_CreateContext has just made
    // current. With 1, present() waits for the display's refresh; with 0, offscreen frames are not
    // held back.
    SDL_GL_SetSwapInterval(offscreen ? 0 : 1);
    // The backend is set up only once a context is current, and the renderer receives it only if
    // init() succeeds.
    auto backend = std::make_unique<eng::GLBackend>();
    if (!backend->init()) {
        close();
        return false;
    }
    eng::Renderer::getInstance()->setBackend(std::move(backend));
    // Offscreen, the director gets the requested size and not the square's. Recording the same
    // numbers as shown keeps followFrameSize() from seeing a change before the game makes one.
    if (offscreen) {
        eng::Director::getInstance()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        shownWidth_ = static_cast<float>(width);
        shownHeight_ = static_cast<float>(height);
    } else {
        updateFrameSize();
    }
    // SDL starts with text input on; it runs only while a text field is being edited, so typed
    // characters reach that field and an input method opens only then.
    SDL_StopTextInput();
    eng::ui::IMEDispatcher::getInstance()->setTextInputSwitch([](bool on) {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    });
    return true;
}

// Each step is guarded by the member it resets, so a second call, or one after a partly failed
// open(), undoes only what exists. The order matters: the context goes before its window, and the
// window before the video subsystem.
void DesktopWindow::close() {
    if (window_) eng::ui::IMEDispatcher::getInstance()->setTextInputSwitch(nullptr);
    if (context_) {
        // Textures made on this context die with it; the renderer goes back to drawing nothing.
        eng::Renderer::getInstance()->setBackend(nullptr);
        // Deleted only after the renderer has let go of the backend, so the renderer is never left
        // with a backend whose context is gone.
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlStarted_ = false;
    }
}

// Reads the size in pixels, not window points, and records it as shown. That way a resize by the
// player is not taken by followFrameSize() for one the game asked for.
void DesktopWindow::updateFrameSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    eng::Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    shownWidth_ = static_cast<float>(w);
    shownHeight_ = static_cast<float>(h);
}

void DesktopWindow::followFrameSize() {
    if (!window_) return;
    const eng::Size frame = eng::Director::getInstance()->getFrameSize();
    // Equal sizes mean the game has asked for nothing new, which makes repeated calls cheap.
    if (frame.width == shownWidth_ && frame.height == shownHeight_) return;
    if (offscreen_) {
        // The square surface holds any frame up to its side.
        const float side = static_cast<float>(surfaceSide_);
        // Each side is cut separately: on a 1280 surface a 1920 x 1080 frame becomes 1280 x 1080,
        // and the director is told the reduced size.
        shownWidth_ = std::min(frame.width, side);
        shownHeight_ = std::min(frame.height, side);
        if (shownWidth_ != frame.width || shownHeight_ != frame.height)
            eng::Director::getInstance()->setFrameSize(shownWidth_, shownHeight_);
        return;
    }
    if (shownWidth_ == 0.f) {
        // The first look: the window's own size is the frame the player sees.
        updateFrameSize();
        if (frame.width == shownWidth_ && frame.height == shownHeight_) return;
    }
    // The drawable may have more pixels than the window has points (HiDPI).
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // Pixels per window point. A window 400 points wide with 800 pixels gives 2, so a frame 1280
    // wide asks for 640 points. The lower bound of 1 prevents a division by zero.
    const float sx = static_cast<float>(std::max(dw, 1)) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(std::max(dh, 1)) / static_cast<float>(std::max(wh, 1));
    SDL_SetWindowSize(window_, std::max(1, static_cast<int>(frame.width / sx)),
                      std::max(1, static_cast<int>(frame.height / sy)));
    // The size is read back because the system may grant another one than was asked for.
    updateFrameSize();
    // A window the screen cannot hold keeps the size it got; the game fits itself to that.
    const eng::Size got = eng::Director::getInstance()->getFrameSize();
    if (got.width != frame.width || got.height != frame.height)
        eng::Director::getInstance()->setFrameSize(got.width, got.height);
}

// Minimising and losing focus can both arrive for one action; background_ lets only the first of
// them reach the application.
void DesktopWindow::enterBackground() {
    if (background_) return;
    background_ = true;
    // Cleared along with the cancelled touches, so that later motion or a release sends no MOVED
    // or ENDED for a touch that is already over.
    mouseDown_ = false;
    eng::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    if (auto* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
}

// Does nothing unless enterBackground() ran before, so the application sees the two calls strictly
// in turn. An interrupted drag does not resume; it takes a new press.
void DesktopWindow::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (auto* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
}

// Empties the whole SDL queue on each call, translating as it goes. quit_ is never reset, so once
// closing is granted every later call returns false.
bool DesktopWindow::pollEvents() {
    if (!window_) return false;
    auto* director = eng::Director::getInstance();
    auto* dispatcher = director->getEventDispatcher();
    // Mouse positions come in window points; the drawable may have more pixels (HiDPI).
    auto designPoint = [&](int x, int y) {
        // Scales window points to pixels before the director maps them to the design: with 400
        // points over 800 pixels, x = 100 becomes 200. The sizes are read on each use, so a resize
        // earlier in the same queue is already taken into account.
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        return director->convertFrameToDesign(eng::Vec2(x * static_cast<float>(dw) / std::max(ww, 1),
                                                        y * static_cast<float>(dh) / std::max(wh, 1)));
    };
    auto buttonOf = [](Uint8 b) {
        using B = eng::EventMouse::MouseButton;
        // Buttons other than left and right, side buttons included, count as the middle one.
        return b == SDL_BUTTON_LEFT    ? B::BUTTON_LEFT
               : b == SDL_BUTTON_RIGHT ? B::BUTTON_RIGHT
                                       : B::BUTTON_MIDDLE;
    };
    // With an application, quit_ is set only when the application calls the function it is given,
    // so it can delay or decline closing while events keep flowing. That function holds this
    // window's pointer, so the window must outlive it.
    auto requestClose = [this] {
        auto* app = eng::Application::getInstance();
        if (app)
            app->applicationWillCloseWindow([this] { quit_ = true; });
        else
            quit_ = true;
    };
    using Touch = eng::EventTouch::EventCode;
    using Mouse = eng::EventMouse::MouseEventType;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                requestClose();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // SDL normally posts SDL_QUIT as well when its last window is closed, so one
                    // click can run requestClose() twice.
                    case SDL_WINDOWEVENT_CLOSE:
                        requestClose();
                        break;
                    // SDL can send both events for one resize; the second merely repeats the same
                    // update.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        updateFrameSize();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        enterBackground();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        enterForeground();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN: {
                const eng::Vec2 p = designPoint(e.button.x, e.button.y);
                dispatcher->dispatchMouse(Mouse::MOUSE_DOWN, p, buttonOf(e.button.button));
                // The mouse event goes out for every button, but only the left one starts touch 0,
                // and not in the background. mouseDown_ then stays false, so the motion and
                // release that follow make no touch either.
                if (e.button.button == SDL_BUTTON_LEFT && !background_) {
                    mouseDown_ = true;
                    dispatcher->dispatchTouch(Touch::BEGAN, 0, p);
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                const eng::Vec2 p = designPoint(e.motion.x, e.motion.y);
                using B = eng::EventMouse::MouseButton;
                // Left wins when both buttons are held; a drag with only the middle button reports
                // BUTTON_UNSET.
                B held = (e.motion.state & SDL_BUTTON_LMASK)   ? B::BUTTON_LEFT
                         : (e.motion.state & SDL_BUTTON_RMASK) ? B::BUTTON_RIGHT
                                                               : B::BUTTON_UNSET;
                dispatcher->dispatchMouse(Mouse::MOUSE_MOVE, p, held);
                // MOVED is sent only between a BEGAN and its ENDED or cancellation.
                if (mouseDown_) dispatcher->dispatchTouch(Touch::MOVED, 0, p);
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                const eng::Vec2 p = designPoint(e.button.x, e.button.y);
                dispatcher->dispatchMouse(Mouse::MOUSE_UP, p, buttonOf(e.button.button));
                // A release counts only if its press began a touch that is still running, so no
                // ENDED follows a cancelled touch.
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    dispatcher->dispatchTouch(Touch::ENDED, 0, p);
                }
                break;
            }
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                // The wheel position is taken from the current mouse state, which is also in
                // window points and needs the same conversion.
                SDL_GetMouseState(&mx, &my);
                dispatcher->dispatchMouse(Mouse::MOUSE_SCROLL, designPoint(mx, my),
                                          eng::EventMouse::MouseButton::BUTTON_UNSET,
                                          static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const Key k = keyFor(e.key.keysym.sym);
                // A held Backspace keeps deleting in a text field; other keys act once a press.
                if (e.key.repeat && !(k == Key::KEY_BACKSPACE && SDL_IsTextInputActive())) break;
                // SDL marks only key presses as repeats, so each release of a mapped key gets
                // here, even after its repeats were skipped.
                if (k != Key::KEY_NONE) dispatcher->dispatchKey(k, e.type == SDL_KEYDOWN);
                break;
            }
            // Text comes separately from keys: typing "a" in a field dispatches KEY_A above and
            // then inserts the character here. Backspace produces no text, so it works through the
            // key path alone.
            case SDL_TEXTINPUT:
                eng::ui::IMEDispatcher::getInstance()->dispatchInsertText(e.text.text);
                break;
            // An input method's unfinished composition; the finished text arrives later as
            // SDL_TEXTINPUT.
            case SDL_TEXTEDITING:
                eng::ui::IMEDispatcher::getInstance()->dispatchEditingText(e.edit.text);
                break;
            default:
                break;
        }
    }
    return !quit_;
}

void DesktopWindow::present() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// Pixels come as four bytes in RGBA order, so starting at index 3 and stepping by 4 changes alpha
// alone. The result is false when nothing could be read, and otherwise whatever savePNG() reports.
bool DesktopWindow::saveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!eng::Renderer::getInstance()->readScreenPixels(rgba, w, h)) {
        eng::log("DesktopWindow: nothing to capture for \"%s\"", path.c_str());
        return false;
    }
    // The surface is opaque where the game drew; the picture is saved opaque like the screen.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return eng::Image::savePNG(path, rgba.data(), w, h);
}

}  // namespace host
