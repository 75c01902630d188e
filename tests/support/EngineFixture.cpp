/*
 * Wraps each test in a reset of the engine's process-wide objects and turns the helper calls in
 * between into director frames or dispatched events. SetUp wipes old state first, then builds the
 * data folder, random seed and director with a running scene, and installs the notification
 * recorder last. Two callbacks that capture this fixture fill posts_ and logLines_, which the
 * counting helpers scan, so TearDown has to disconnect both before the fixture is destroyed.
 */
#include "tests/support/EngineFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"

namespace eng_test {

namespace {

// mkdtemp replaces the X's in place, hence the writable, null-terminated copy. The result ends in
// a slash so a file name can be appended directly; it is empty on failure.
std::string makeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plombaro-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return std::string(buf.data()) + "/";
}

// Forgets every engine singleton a test may have touched.
void forgetEngine() {
    // The director goes first, while the other singletons still exist; the pool is cleared last,
    // to take in objects autoreleased by the steps before.
    eng::Director::reset();
    eng::NotificationCenter::destroyInstance();
    eng::UserDefault::destroyInstance();
    eng::FileUtils::destroyInstance();
    eng::AutoreleasePool::current().clear();
}

}  // namespace

void EngineFixture::SetUp() {
    posts_.clear();
    logLines_.clear();
    // Set before forgetEngine, so lines logged during the wipe are recorded too.
    eng::setLogSink([this](const std::string& line) {
        logLines_.push_back(line);
        std::fprintf(stderr, "%s\n", line.c_str());
    });
    forgetEngine();

    writablePath_ = makeTempFolder();
    // A failure returns from SetUp early and GoogleTest still calls TearDown, which is why
    // TearDown checks for an empty path.
    ASSERT_FALSE(writablePath_.empty()) << "cannot make a temporary data folder";
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath(writablePath_);
    files->setDefaultResourceRootPath(std::string(PLOMBARO_ASSET_ROOT) + "/");

    eng::Random::seed(kSeed);

    auto* director = eng::Director::getInstance();
    director->setFrameSize(720.f, 1280.f);
    // Frame and design sizes match, so the scale is 1 and there are no borders.
    director->setDesignResolutionSize(720.f, 1280.f, eng::ResolutionPolicy::SHOW_ALL);
    director->runWithScene(eng::Scene::create());

    // The wipe destroyed the previous center, so the recorder goes on the new one; posts made
    // while the scene started are not in posts_.
    eng::NotificationCenter::getInstance()->setPostRecorder(
        [this](const std::string& name, eng::Ref* object) {
            posts_.push_back({name, object});
        });
}

void EngineFixture::TearDown() {
    // The engine goes while the log sink and folder are still there for its last lines and writes.
    forgetEngine();
    eng::setLogSink(nullptr);
    if (!writablePath_.empty()) {
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::filesystem::remove_all(writablePath_, ec);
    }
}

eng::Scene* EngineFixture::scene() const {
    return eng::Director::getInstance()->getRunningScene();
}

void EngineFixture::step(float dt) {
    eng::Director::getInstance()->stepFrame(dt);
}

void EngineFixture::stepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) step(dt);
}

static eng::EventDispatcher* dispatcher() {
    return eng::Director::getInstance()->getEventDispatcher();
}

void EngineFixture::touchDown(int id, eng::Vec2 p) {
    dispatcher()->dispatchTouch(eng::EventTouch::EventCode::BEGAN, id, p);
}

void EngineFixture::touchMove(int id, eng::Vec2 p) {
    dispatcher()->dispatchTouch(eng::EventTouch::EventCode::MOVED, id, p);
}

void EngineFixture::touchUp(int id, eng::Vec2 p) {
    dispatcher()->dispatchTouch(eng::EventTouch::EventCode::ENDED, id, p);
}

void EngineFixture::touchCancel(int id, eng::Vec2 p) {
    dispatcher()->dispatchTouch(eng::EventTouch::EventCode::CANCELLED, id, p);
}

void EngineFixture::keyPress(eng::EventKeyboard::KeyCode key) {
    dispatcher()->dispatchKey(key, true);
}

void EngineFixture::keyRelease(eng::EventKeyboard::KeyCode key) {
    dispatcher()->dispatchKey(key, false);
}

void EngineFixture::mouseDown(eng::Vec2 p, eng::EventMouse::MouseButton button) {
    dispatcher()->dispatchMouse(eng::EventMouse::MouseEventType::MOUSE_DOWN, p, button);
}

void EngineFixture::mouseUp(eng::Vec2 p, eng::EventMouse::MouseButton button) {
    dispatcher()->dispatchMouse(eng::EventMouse::MouseEventType::MOUSE_UP, p, button);
}

void EngineFixture::mouseMove(eng::Vec2 p, eng::EventMouse::MouseButton button) {
    dispatcher()->dispatchMouse(eng::EventMouse::MouseEventType::MOUSE_MOVE, p, button);
}

void EngineFixture::mouseScroll(eng::Vec2 p, float scrollY, float scrollX) {
    // The dispatcher takes scrollX before scrollY, the reverse of this helper: mouseScroll(p, 3)
    // passes 0, 3.
    dispatcher()->dispatchMouse(eng::EventMouse::MouseEventType::MOUSE_SCROLL, p,
                                eng::EventMouse::MouseButton::BUTTON_UNSET, scrollX, scrollY);
}

std::vector<std::string> EngineFixture::postedNames() const {
    std::vector<std::string> names;
    names.reserve(posts_.size());
    for (const Post& p : posts_) names.push_back(p.name);
    return names;
}

int EngineFixture::countOf(const std::string& name) const {
    int n = 0;
    for (const Post& p : posts_) n += p.name == name ? 1 : 0;
    return n;
}

int EngineFixture::logCount(const std::string& fragment) const {
    int n = 0;
    // Counts lines, not occurrences: a line holding the fragment twice adds 1. countOf, by
    // contrast, needs the whole name to match.
    for (const auto& line : logLines_) n += line.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace eng_test
