/*
 * Builds a panel over the visible area with a title, a countdown text and, if asked for, a close
 * button, and keeps touches from the game beneath. It runs no timer: the owner passes in the
 * remaining time through setSecondsLeft. A touch released on the close button calls the owner's
 * callback, and removing the overlay is left to that side.
 */
#include "host/services/AdOverlay.h"

#include <cmath>

#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

namespace host {

namespace {
// Used for both the drawn square and closeButtonRect, so the picture and the touch area stay the
// same size.
constexpr float kCloseSize = 96.f;
constexpr const char* kFont = "DejaVuSans";
}  // namespace

AdOverlay* AdOverlay::create(const std::string& title, float seconds, bool closeButton,
                             std::function<void()> onClose) {
    return eng::createAutoreleased<AdOverlay>(title, seconds, closeButton, std::move(onClose));
}

// Fails only if the base node does; a child that cannot be created is left out, and later code
// checks for its pointer.
bool AdOverlay::init(const std::string& title, float seconds, bool closeButton,
                     std::function<void()> onClose) {
    if (!Node::init()) return false;
    onClose_ = std::move(onClose);
    auto* director = eng::Director::getInstance();
    eng::Size size = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    setContentSize(size);
    setPosition(origin);

    if (auto* panel = eng::LayerColor::create(eng::Color4B(18, 22, 40, 235), size.width, size.height))
        addChild(panel);
    if (auto* frame =
            eng::LayerColor::create(eng::Color4B(250, 190, 40, 255), size.width * 0.8f, size.height * 0.3f)) {
        // On a 720 x 1280 area the frame spans x 72 to 648 and y 512 to 896, which holds the title
        // at y 742.4 and the countdown at 588.8.
        frame->setPosition(size.width * 0.1f, size.height * 0.4f);
        addChild(frame);
    }
    if (auto* label = eng::Label::createWithSystemFont(title, kFont, 56.f)) {
        label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        label->setPosition(size.width / 2, size.height * 0.58f);
        label->setColor(eng::Color3B(30, 30, 60));
        addChild(label);
    }
    countdown_ = eng::Label::createWithSystemFont("", kFont, 40.f);
    if (countdown_) {
        countdown_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        countdown_->setPosition(size.width / 2, size.height * 0.46f);
        countdown_->setColor(eng::Color3B(30, 30, 60));
        addChild(countdown_);
    }
    setSecondsLeft(seconds);

    if (closeButton) {
        closeButton_ = eng::LayerColor::create(eng::Color4B(235, 235, 235, 255), kCloseSize, kCloseSize);
        if (closeButton_) {
            // Leaves 24 units to the top and right edges: on 720 x 1280 the lower-left corner is
            // at (600, 1160).
            closeButton_->setPosition(size.width - kCloseSize - 24.f, size.height - kCloseSize - 24.f);
            if (auto* x = eng::Label::createWithSystemFont("X", kFont, 56.f)) {
                x->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                x->setPosition(kCloseSize / 2, kCloseSize / 2);
                x->setColor(eng::Color3B(20, 20, 20));
                closeButton_->addChild(x);
            }
            addChild(closeButton_);
        }
    }

    // The ad covers the game: every touch stops here, and one that ends on the close button closes it.
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchEnded = [this](eng::Touch* touch, eng::Event*) {
        if (!closeButton_ || !onClose_) return;
        if (closeButtonRect().containsPoint(touch->getLocation())) {
            // The callback may destroy this overlay and onClose_ with it, so a local copy is run,
            // and no member is touched afterwards.
            auto close = onClose_;
            close();
        }
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// Adds only the overlay's own position, so the result matches touch locations as long as the
// overlay's parents are neither moved nor scaled. Without a button the rectangle is empty.
eng::Rect AdOverlay::closeButtonRect() const {
    if (!closeButton_) return eng::Rect();
    eng::Vec2 p = getPosition() + closeButton_->getPosition();
    return eng::Rect(p.x, p.y, kCloseSize, kCloseSize);
}

void AdOverlay::setSecondsLeft(float seconds) {
    if (!countdown_) return;
    // Rounds up, so 4.2 shows 5 and the number stays at 1 until the time has fully run out;
    // negative values count as 0.
    int whole = static_cast<int>(std::ceil(seconds > 0 ? seconds : 0));
    countdown_->setString(whole > 0 ? "Stand-in ad: " + std::to_string(whole) + " s" : "Stand-in ad");
}

}  // namespace host
