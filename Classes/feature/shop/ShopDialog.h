#pragma once

#include <vector>

#include "feature/reward/PropRewardInfo.h"
#include "ui/base/BaseDialog.h"

namespace eng::ui {
class ListView;
class Text;
class Button;
}  // namespace eng::ui

class CsbNode;
class SpriteText;
struct ShopData;

// The full-screen shop: the coin balance on top, then a list of a free-coins row (one rewarded ad
// for 100 coins) and one row per product still offered today, which slide in one after another and
// out in reverse before the shop closes. A purchase is granted by the catalogue when the store
// confirms it; the shop shows it in a reward dialog once it has slid out.
class ShopDialog : public BaseDialog {
public:
    static ShopDialog* create();
    ShopDialog();

    void onInitView() override;
    void onChangeLanguage(eng::Ref* object) override;
    void onEnterView() override;
    void onExitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    virtual void updateView();  // rebuilds the list
    // Slides the rows out and closes; `rewards` (already granted) are then shown in a reward dialog.
    void playExitAnim(std::vector<PropRewardInfo> rewards);

    const std::vector<CsbNode*>& getItemNodes() const { return itemNodes_; }
    CsbNode* getFreeCoinsItem() const { return freeCoinsItem_; }
    bool isCooling() const { return cooling_; }
    SpriteText* getCountdownLabel() const { return countdown_; }

    static constexpr int kCloseTag = 10001;
    static constexpr int kFreeCoinsTag = 0;
    static constexpr int kFreeCoinsAmount = 100;
    static constexpr int kCoolDown = 300;  // seconds between two free-coins ads in the shop

private:
    CsbNode* newItem(const std::string& layout);
    void addFreeCoinsItem();
    void addProductItem(const ShopData& product);
    void updateWatchState();
    void countdownTick(float dt);
    void onItemClicked(int tag);
    void finishExit();

    eng::ui::ListView* list_ = nullptr;
    SpriteText* goldText_ = nullptr;
    float itemDelay_ = 0.f;
    std::vector<CsbNode*> itemNodes_;
    CsbNode* freeCoinsItem_ = nullptr;
    SpriteText* usesLabel_ = nullptr;
    SpriteText* countdown_ = nullptr;
    eng::Node* watchLabel_ = nullptr;
    eng::ui::Button* watchButton_ = nullptr;
    bool cooling_ = false;
    bool boughtHere_ = false;
    bool freeCoinsEarned_ = false;
    bool exiting_ = false;
    std::vector<PropRewardInfo> exitRewards_;
};
