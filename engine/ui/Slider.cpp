/*
 * Turns touches on the bar or ball into a whole number between 0 and a maximum, and lays out five
 * sprites to show it. A press or move goes to the base widget, then to setPercentFromTouch, which
 * maps the x position to a value, stores it with setPercent and reports the change through
 * dispatch. Picture loads, resizes and new values end in layoutRenderers, which works the layout
 * out afresh from percent_, maxPercent_ and the content size. init has to succeed before pictures
 * are loaded, since the loads fill the sprites it makes.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"

namespace eng {
namespace ui {

bool Slider::init() {
    // The order here is the drawing order: z runs from 0 for the bar to 4 for the disabled ball,
    // so the balls lie over the filled part.
    Sprite** renderers[] = {&bar_, &progress_, &ballNormal_, &ballPressed_, &ballDisabled_};
    int z = 0;
    for (Sprite** r : renderers) {
        *r = WidgetPicture::make("", TextureResType::LOCAL, false, Rect());
        if (!*r) return false;
        addRenderer(*r, z++);
    }
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

std::string Slider::getDescription() const {
    return describe("Slider");
}

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
    // An empty name keeps the present picture, so a clone of a slider without a bar picture passes
    // through here unharmed.
    if (name.empty()) return;
    barName_ = name;
    barType_ = type;
    WidgetPicture::load(bar_, name, type);
    barWhole_ = WidgetPicture::whole(bar_);
    if (ignoreSize_) Node::setContentSize(barWhole_.size);
    layoutRenderers();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    progressName_ = name;
    progressType_ = type;
    WidgetPicture::load(progress_, name, type);
    // Measured right after the load, because layoutRenderers hands this full measure to
    // showFraction each time it shows a part of the picture.
    progressWhole_ = WidgetPicture::whole(progress_);
    layoutRenderers();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType type) {
    ballType_ = type;
    const std::string* names[] = {&normal, &pressed, &disabled};
    Sprite* renderers[] = {ballNormal_, ballPressed_, ballDisabled_};
    for (int i = 0; i < 3; ++i) {
        // A state without a name keeps the picture it had; the state handlers test ballNames_ to
        // see which balls can be shown.
        if (names[i]->empty()) continue;
        ballNames_[i] = *names[i];
        WidgetPicture::load(renderers[i], *names[i], type);
    }
    layoutRenderers();
    onPressStateChangedToNormal();
}

void Slider::setPercent(int percent) {
    percent_ = std::max(0, std::min(percent, maxPercent_));
    layoutRenderers();
}

void Slider::setMaxPercent(int max) {
    maxPercent_ = std::max(1, max);
    // Clamps the value again under the new maximum: 80 with the maximum lowered to 50 becomes 50,
    // without an event.
    setPercent(percent_);
}

void Slider::addEventListener(const ccSliderCallback& callback) {
    callback_ = callback;
}

void Slider::onSizeChanged() {
    layoutRenderers();
}

void Slider::layoutRenderers() {
    // Sizes and values may arrive before init has made the sprites.
    if (!bar_) return;
    const Size& size = getContentSize();
    bar_->setAnchorPoint(Vec2(0.5f, 0.5f));
    bar_->setPosition(size.width * 0.5f, size.height * 0.5f);
    WidgetPicture::fit(bar_, size);
    // The casts avoid integer division: 25 of 100 gives 0.25, which puts the ball's centre at x =
    // 50 on a slider 200 wide. maxPercent_ is at least 1, so the divisor is not zero.
    const float fraction = static_cast<float>(percent_) / static_cast<float>(maxPercent_);
    progress_->setAnchorPoint(Vec2(0.f, 0.5f));
    progress_->setPosition(0.f, size.height * 0.5f);
    if (!progressName_.empty()) WidgetPicture::showFraction(progress_, progressWhole_, fraction, false, size);
    for (Sprite* ball : {ballNormal_, ballPressed_, ballDisabled_}) {
        ball->setAnchorPoint(Vec2(0.5f, 0.5f));
        ball->setPosition(size.width * fraction, size.height * 0.5f);
    }
}

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (Widget::hitTest(worldPoint)) return true;
    // The ball may stand out of the bar.
    const Vec2 p = ballNormal_->convertToNodeSpace(worldPoint);
    const Size& s = ballNormal_->getContentSize();
    return Rect(0.f, 0.f, s.width, s.height).containsPoint(p);
}

void Slider::setPercentFromTouch(Touch* touch) {
    const float width = getContentSize().width;
    if (width <= 0.f) return;
    const float x = convertToNodeSpace(touch->getLocation()).x;
    // The clamp holds a finger beyond either end at 0 or the maximum. At x = 150 on a width of 200
    // with a maximum of 100 the value is 75.
    const int percent = static_cast<int>(std::lround(clampf(x / width, 0.f, 1.f) * maxPercent_));
    // Moves too small to change the whole number end here, so the listener hears only real
    // changes.
    if (percent == percent_) return;
    setPercent(percent);
    dispatch(EventType::ON_PERCENTAGE_CHANGED);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    // A listener may drop the last reference to this slider; the extra one keeps it alive until
    // the release below. On a press the percent event, if there is one, comes before
    // ON_SLIDEBALL_DOWN.
    retain();
    setPercentFromTouch(touch);
    dispatch(EventType::ON_SLIDEBALL_DOWN);
    release();
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    retain();
    Widget::onTouchMoved(touch, event);
    setPercentFromTouch(touch);
    release();
}

// The lift position is not read: the value stays as the last press or move left it. A cancelled
// touch keeps it too and does not go back to the value before the press.
void Slider::onTouchEnded(Touch* touch, Event* event) {
    retain();
    Widget::onTouchEnded(touch, event);
    dispatch(EventType::ON_SLIDEBALL_UP);
    release();
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    retain();
    Widget::onTouchCancelled(touch, event);
    dispatch(EventType::ON_SLIDEBALL_CANCEL);
    release();
}

void Slider::dispatch(EventType type) {
    if (!callback_) return;
    // Called through a copy, since the listener may call addEventListener and so replace callback_
    // while it runs. Exceptions stop here, so the touch handlers still reach their release.
    auto callback = callback_;
    try {
        callback(this, type);
    } catch (const std::exception& e) {
        log("Slider %s: listener threw: %s", getName().c_str(), e.what());
    } catch (...) {
        log("Slider %s: listener threw", getName().c_str());
    }
}

void Slider::onPressStateChangedToNormal() {
    // The balls do not exist until init has made them, and a state change before that has nothing
    // to show.
    if (!ballNormal_) return;
    ballNormal_->setVisible(true);
    ballNormal_->setGrey(false);
    ballPressed_->setVisible(false);
    ballDisabled_->setVisible(false);
}

void Slider::onPressStateChangedToPressed() {
    if (!ballNormal_) return;
    // Without a pressed picture the normal ball stays visible, so the slider is not left without a
    // ball.
    const bool hasPressed = !ballNames_[1].empty();
    ballNormal_->setVisible(!hasPressed);
    ballPressed_->setVisible(hasPressed);
    ballDisabled_->setVisible(false);
}

void Slider::onPressStateChangedToDisabled() {
    if (!ballNormal_) return;
    // Without a disabled picture the normal ball is shown grey instead; the change back to normal
    // clears the grey.
    const bool hasDisabled = !ballNames_[2].empty();
    ballNormal_->setVisible(!hasDisabled);
    ballNormal_->setGrey(!hasDisabled);
    ballPressed_->setVisible(false);
    ballDisabled_->setVisible(hasDisabled);
}

Widget* Slider::createCloneInstance() const {
    return Slider::create();
}

void Slider::copySpecialProperties(const Widget* model) {
    auto* slider = dynamic_cast<const Slider*>(model);
    if (!slider) return;
    loadBarTexture(slider->barName_, slider->barType_);
    loadProgressBarTexture(slider->progressName_, slider->progressType_);
    loadSlidBallTextures(slider->ballNames_[0], slider->ballNames_[1], slider->ballNames_[2],
                         slider->ballType_);
    // The maximum goes first, because setPercent clamps to it: 150 of 200 would be cut to 100
    // under a new slider's default maximum.
    maxPercent_ = slider->maxPercent_;
    setPercent(slider->percent_);
    callback_ = slider->callback_;
}

}  // namespace ui
}  // namespace eng
