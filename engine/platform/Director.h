#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/Geometry.h"
#include "engine/base/Singleton.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

// How the design area is fitted to the window's pixels.
enum class ResolutionPolicy {
    SHOW_ALL,   // the whole design area inside the window, keeping the aspect (bars on two sides)
    NO_BORDER,  // the window filled, keeping the aspect; what overflows is cropped
};

// Runs the game: the running scene, the frame step, and the fit of the design resolution to the
// window. Owns the scheduler, the action manager and the event dispatcher.
//
// One frame (stepFrame): the main-thread queue is drained, then the scheduler's timers run, then
// the actions, both with dt times the time scale; then the autorelease pool is drained; then the
// scene renderer (installed by the drawing layer) draws the running scene. Input is dispatched by
// the host before it steps the frame.
class Director {
public:
    static Director* getInstance();
    // Tests: ends the running scene, drops every timer, action, listener and touch, and restores the
    // defaults (design 720x1280 SHOW_ALL, frame size equal to it, time scale 1, animating).
    static void reset();

    // The scene is current at once; the scene it replaces leaves now and is released at the end of
    // the frame.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    // --- screen fit -------------------------------------------------------------------------
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Size getWinSize() const { return designSize_; }  // design units
    Size getVisibleSize() const;                     // the part of the design area on screen
    Vec2 getVisibleOrigin() const;
    void setFrameSize(float width, float height);  // the window's drawable size in pixels
    Size getFrameSize() const { return frameSize_; }
    float getScaleX() const;  // pixels per design unit
    float getScaleY() const;
    Rect getViewportRect() const;  // where the design area lands in the window, in pixels, origin bottom-left
    // A window pixel (origin top-left) to a design point (origin bottom-left).
    Vec2 convertFrameToDesign(const Vec2& pixel) const;
    Vec2 convertDesignToFrame(const Vec2& designPoint) const;

    // --- the frame --------------------------------------------------------------------------
    void stepFrame(float dt);
    float getDeltaTime() const { return deltaTime_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    void setSceneRenderer(std::function<void(Scene*)> renderer) { sceneRenderer_ = std::move(renderer); }
    void stopAnimation() { animating_ = false; }  // the host stops stepping frames
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

private:
    friend class Singleton<Director>;
    Director();
    ~Director() = delete;  // lives for the whole run
    void resetState();
    void endScene();

    Scene* runningScene_ = nullptr;
    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;

    Size designSize_{720.f, 1280.f};
    Size frameSize_{720.f, 1280.f};
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;

    std::function<void(Scene*)> sceneRenderer_;
    float deltaTime_ = 0.f;
    uint64_t totalFrames_ = 0;
    bool animating_ = true;
    bool displayStats_ = false;
};

}  // namespace eng
