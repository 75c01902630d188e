/*
 * Advances the game frame by frame and converts between window pixels and design units. stepFrame
 * runs queued work, timers, actions, the autorelease pool and the renderer in that order, and the
 * later steps rely on what the earlier ones left. The running scene is held by one retain until it
 * is replaced or ended. The screen-fit methods all work from one uniform scale, and the size
 * setters refuse zero or negative values, which would break its divisions.
 */
#include "engine/platform/Director.h"

#include <algorithm>
#include <exception>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"

namespace eng {

Director* Director::getInstance() {
    // The parts are made once the director is the instance: nodes made while building them ask for it.
    return Singleton<Director>::get([](Director& director) {
        director.scheduler_ = new Scheduler();
        director.eventDispatcher_ = new EventDispatcher();
        director.actionManager_ = new ActionManager();
    });
}

Director::Director() = default;

void Director::reset() {
    getInstance()->resetState();
}

void Director::resetState() {
    // The scene leaves first, while the listeners, timers and actions its exit callbacks may touch
    // are still in place.
    endScene();
    AutoreleasePool::current().clear();
    eventDispatcher_->cancelAllTouches();
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->setEnabled(true);
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.f);
    actionManager_->removeAllActions();
    MainThreadQueue::instance().clear();
    designSize_ = frameSize_ = Size(720.f, 1280.f);
    policy_ = ResolutionPolicy::SHOW_ALL;
    sceneRenderer_ = nullptr;
    deltaTime_ = 0.f;
    totalFrames_ = 0;
    animating_ = true;
    displayStats_ = false;
}

// --- scenes ---------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene || scene == runningScene_) return;
    // Retained before the old scene leaves, because that scene's callbacks could drop the last
    // other reference to the new one.
    scene->retain();
    Scene* old = runningScene_;
    // Switched before any callback runs, so onExit and onEnter already see the new scene as the
    // running one.
    runningScene_ = scene;
    if (old) {
        // The old scene may be replaced from inside one of its own callbacks: it leaves now but is
        // only released at the end of the frame.
        old->onExit();
        old->cleanup();
        old->autorelease();
    }
    scene->onEnter();
}

void Director::endScene() {
    Scene* old = runningScene_;
    if (!old) return;
    runningScene_ = nullptr;
    old->onExit();
    old->cleanup();
    // The reference is dropped at once here, not through the pool as in replaceScene.
    old->release();
}

// --- screen fit -----------------------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.f || height <= 0.f) {
        log("Director: design resolution %gx%g ignored", width, height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    if (runningScene_) runningScene_->setContentSize(designSize_);
}

void Director::setFrameSize(float width, float height) {
    if (width <= 0.f || height <= 0.f) {
        log("Director: frame size %gx%g ignored", width, height);
        return;
    }
    frameSize_ = Size(width, height);
}

float Director::getScaleX() const {
    float sx = frameSize_.width / designSize_.width;
    float sy = frameSize_.height / designSize_.height;
    // The smaller ratio fits the whole design area, the larger one covers the window. A 720x1280
    // design in a 1080x1600 frame has ratios 1.5 and 1.25, so SHOW_ALL uses 1.25 and NO_BORDER
    // 1.5.
    return policy_ == ResolutionPolicy::SHOW_ALL ? std::min(sx, sy) : std::max(sx, sy);
}

float Director::getScaleY() const {
    return getScaleX();
}

Rect Director::getViewportRect() const {
    float s = getScaleX();
    float w = designSize_.width * s, h = designSize_.height * s;
    // The difference is split evenly between opposite sides. In a 1080x1600 frame, SHOW_ALL gives
    // 900x1600 at x = 90, while NO_BORDER gives 1080x1920 at y = -160: a negative origin means
    // cropping.
    return Rect((frameSize_.width - w) * 0.5f, (frameSize_.height - h) * 0.5f, w, h);
}

Size Director::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::SHOW_ALL) return designSize_;
    float s = getScaleX();
    return Size(frameSize_.width / s, frameSize_.height / s);
}

Vec2 Director::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::SHOW_ALL) return Vec2();
    Size v = getVisibleSize();
    // With NO_BORDER in that frame the visible height is 1600 / 1.5, about 1066.7, so the visible
    // part starts about 106.7 units up.
    return Vec2((designSize_.width - v.width) * 0.5f, (designSize_.height - v.height) * 0.5f);
}

Vec2 Director::convertFrameToDesign(const Vec2& pixel) const {
    Rect vp = getViewportRect();
    float s = getScaleX();
    // Window y runs down and design y runs up, so y is flipped before the viewport offset is
    // removed. Under SHOW_ALL, pixel (90, 1600) becomes the design point (0, 0).
    float fromBottom = frameSize_.height - pixel.y;
    return Vec2((pixel.x - vp.origin.x) / s, (fromBottom - vp.origin.y) / s);
}

Vec2 Director::convertDesignToFrame(const Vec2& p) const {
    Rect vp = getViewportRect();
    float s = getScaleX();
    return Vec2(vp.origin.x + p.x * s, frameSize_.height - (vp.origin.y + p.y * s));
}

// --- the frame ------------------------------------------------------------------------------

void Director::stepFrame(float dt) {
    if (dt < 0.f) dt = 0.f;
    deltaTime_ = dt;
    MainThreadQueue::instance().drain();
    scheduler_->update(dt);
    // The scale is read after the timers have run, so a timer that changes it affects this frame's
    // actions already.
    actionManager_->update(dt * scheduler_->getTimeScale());
    // Emptied before drawing, so a scene replaced during this step has lost the director's
    // reference by the time the renderer runs.
    AutoreleasePool::current().clear();
    if (sceneRenderer_ && runningScene_) {
        try {
            sceneRenderer_(runningScene_);
        } catch (const std::exception& e) {
            log("Director: the scene renderer threw: %s", e.what());
        } catch (...) {
            log("Director: the scene renderer threw");
        }
    }
    ++totalFrames_;
}

}  // namespace eng
