#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "ui/base/BaseDialog.h"

namespace eng {
class Sprite;
namespace ui {
class Widget;
}
}  // namespace eng

class SpriteText;

// The base of every dialog that hands out rewards: the coin bar with its count, the item bag, the
// flights of reward pictures to the bar or into the bag, the coin count-up, and the subclass told
// once every reward has been shown.
class BaseEarnDialog : public BaseDialog {
public:
    BaseEarnDialog();

    void onInitView() override;
    void onInitListners() override;

    virtual eng::Node* getGoldRoot() const { return goldRoot_; }
    virtual void setGoldRoot(eng::Node* node) { goldRoot_ = node; }
    virtual eng::Sprite* getGoldSpriteIcon() const { return goldIcon_; }
    virtual void setGoldSpriteIcon(eng::Sprite* icon) { goldIcon_ = icon; }
    virtual SpriteText* getGoldSpriteText() const { return goldText_; }
    virtual void setGoldSpriteText(SpriteText* text) { goldText_ = text; }
    virtual eng::Node* getBag() const { return bag_; }
    virtual void setBag(eng::Node* bag) { bag_ = bag; }
    virtual eng::Vec2 getBagOrigin() const { return bagOrigin_; }
    virtual void setBagOrigin(const eng::Vec2& origin) { bagOrigin_ = origin; }
    virtual void onEarnRewardsFinished() {}
    virtual void onAddBtnClicked(eng::Ref* sender);

    // Flies up to 10 pictures of the reward from `from` to `to` (coins) or into the bag, then runs
    // `done` once. With nothing to fly (under 10 coins, no picture) `done` runs at once.
    void playFlyRewardAnim(int itemId, int count, const eng::Vec2& from, const eng::Vec2& to,
                           std::function<void()> done);
    void playAddItemAnim(int itemId, int amount);
    void checkEarnRewardsFinish();
    void showBag();
    void hideBag();
    void playAddPropAnim(bool hideAfter);
    void playGoldLightAnim(const eng::Vec2& position);
    void onUpdateTopInfo(eng::Ref* object);

    int getShownGold() const { return shownGold_; }
    int getGoldToCount() const { return goldToCount_; }
    int getCountStep() const { return countStep_; }

    static constexpr int kCoinId = 1;
    static constexpr int kMaxFlyingPictures = 10;

protected:
    // The balance the coin bar starts from (it counts up from here as coin rewards land).
    void setShownGold(int gold);

    int pendingRewards = 0;
    bool goldAddEnabled = true;

private:
    void countUpTick(float dt);
    void showGold();
    eng::Node* topView_ = nullptr;

    eng::Node* goldRoot_ = nullptr;
    eng::Sprite* goldIcon_ = nullptr;
    SpriteText* goldText_ = nullptr;
    eng::Node* bag_ = nullptr;
    eng::Vec2 bagOrigin_{0.f, 0.f};
    int shownGold_ = 0;
    int goldToCount_ = 0;
    int countStep_ = 0;
    int countSound_ = -1;
    bool counting_ = false;
    eng::ui::Widget* goldButton_ = nullptr;
};
