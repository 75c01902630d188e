#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventMouse.h"

namespace eng {
class Scene;
}

namespace eng_test {

// Boots the engine headless for one test, for every layer's suites (engine, data, app, host,
// board, ...): derive the suite's fixture from it, or use it with TEST_F directly.
//
// Before each test: the director is reset (no timers, actions, listeners or touches; time scale
// 1; design resolution 720x1280 SHOW_ALL on a 720x1280 frame); a fresh scene is running; the file
// layer and the key-value store are forgotten and the writable data folder is a new temporary
// folder (writablePath()); the resource root is the build's asset tree; the random generator is
// seeded with kSeed; every notification posted and every engine log line is recorded.
// After each test everything is torn down again and the temporary folder removed.
//
// Time is stepped, never waited for: step(dt) runs one frame (main-thread queue, timers, actions,
// autorelease pool) and stepFrames(n) runs n frames of 1/60 s. Input is injected in design
// coordinates (origin bottom-left) through the director's event dispatcher.
class EngineFixture : public ::testing::Test {
public:
    static constexpr unsigned int kSeed = 20240601;
    static constexpr float kFrame = 1.f / 60.f;

protected:
    void SetUp() override;
    void TearDown() override;

    eng::Scene* scene() const;
    const std::string& writablePath() const { return writablePath_; }

    // --- time -------------------------------------------------------------------------------
    void step(float dt = kFrame);
    void stepFrames(int n, float dt = kFrame);

    // --- input (design coordinates) ---------------------------------------------------------
    void touchDown(int id, eng::Vec2 point);
    void touchMove(int id, eng::Vec2 point);
    void touchUp(int id, eng::Vec2 point);
    void touchCancel(int id, eng::Vec2 point);
    void keyPress(eng::EventKeyboard::KeyCode key);
    void keyRelease(eng::EventKeyboard::KeyCode key);
    void mouseDown(eng::Vec2 point,
                   eng::EventMouse::MouseButton button = eng::EventMouse::MouseButton::BUTTON_LEFT);
    void mouseUp(eng::Vec2 point,
                 eng::EventMouse::MouseButton button = eng::EventMouse::MouseButton::BUTTON_LEFT);
    void mouseMove(eng::Vec2 point,
                   eng::EventMouse::MouseButton button = eng::EventMouse::MouseButton::BUTTON_UNSET);
    void mouseScroll(eng::Vec2 point, float scrollY, float scrollX = 0.f);

    // --- notifications posted since SetUp (or clearPosts) -----------------------------------
    struct Post {
        std::string name;
        eng::Ref* object;  // not retained: compare it, do not use it after it may be gone
    };
    const std::vector<Post>& posts() const { return posts_; }
    std::vector<std::string> postedNames() const;
    int countOf(const std::string& name) const;
    void clearPosts() { posts_.clear(); }

    // --- engine log lines since SetUp -------------------------------------------------------
    const std::vector<std::string>& logLines() const { return logLines_; }
    int logCount(const std::string& fragment) const;  // lines containing fragment

private:
    std::string writablePath_;
    std::vector<Post> posts_;
    std::vector<std::string> logLines_;
};

}  // namespace eng_test
