/*
 * Declares a slider whose value is a whole number from 0 to a settable maximum, drawn with a bar,
 * a fill and one ball for each press state. The value changes through setPercent, which is silent,
 * or through touches, which notify the single listener. Picture names and types are kept beside
 * the sprites so that a clone can load the same pictures.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/ui/WidgetPicture.h"

namespace eng {
namespace ui {

// A bar with a ball the player drags (or taps) to choose a percent; the filled part of the bar
// shows it. Each change by the player is told to the listener.
class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    ENG_UI_CREATE_FUNC(Slider)
    bool init() override;

    // An empty name is ignored in the three loads, so a picture can be replaced but not removed
    // through them.
    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);

    void setPercent(int percent);  // clamped to 0..max; no event
    int getPercent() const { return percent_; }
    // A maximum below 1 becomes 1, and a value above the new maximum is lowered to it without an
    // event.
    void setMaxPercent(int max);
    int getMaxPercent() const { return maxPercent_; }

    void addEventListener(const ccSliderCallback& callback);  // replaces the previous one

    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    Sprite* getSlidBallNormalRenderer() const { return ballNormal_; }
    Node* getVirtualRenderer() override { return bar_; }
    // The size of the bar picture as loaded, not the size the bar is stretched to by the layout.
    Size getVirtualRendererSize() const override { return barWhole_.size; }
    std::string getDescription() const override;

protected:
    Slider() = default;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void dispatch(EventType type);
    void setPercentFromTouch(Touch* touch);
    void layoutRenderers();

    Sprite* bar_ = nullptr;
    Sprite* progress_ = nullptr;
    Sprite* ballNormal_ = nullptr;
    Sprite* ballPressed_ = nullptr;
    Sprite* ballDisabled_ = nullptr;
    WidgetPicture::Whole barWhole_, progressWhole_;
    // ballNames_ holds normal, pressed and disabled in that order; an empty pressed or disabled
    // name makes the normal ball stand in for that state.
    std::string barName_, progressName_, ballNames_[3];
    TextureResType barType_ = TextureResType::LOCAL, progressType_ = TextureResType::LOCAL,
                   ballType_ = TextureResType::LOCAL;
    int percent_ = 0;
    // Kept at 1 or more, because the layout divides by it.
    int maxPercent_ = 100;
    ccSliderCallback callback_;
};

}  // namespace ui
}  // namespace eng
