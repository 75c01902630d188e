#pragma once

#include <vector>

#include "ui/base/BaseDialog.h"

namespace eng {
class Image;
class Sprite;
}  // namespace eng
class ChristmasConfig;
class SpriteText;

// The Christmas tree: the event's gifts hung on it, the sweets held, blinking bulbs, a marker over
// the gift to buy next, a sweet hidden on the tree once a day, a two-step tutorial for the first
// gift, and the big final gift once every gift on the tree is earned.
class ChristmasDialog : public BaseDialog {
public:
    static ChristmasDialog* create();
    ~ChristmasDialog() override;

    void onInitView() override;
    void onEnterView() override;
    void onInitListners() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    void onGiftClicked(eng::ui::Widget* button);
    void updateView(eng::Ref* object);
    void updateItem(eng::Node* node, ChristmasConfig* gift);
    void updateStatusBar();
    void updateLocation();
    void moveLocation(eng::Ref* object);
    void checkAndShowTutorial(eng::Ref* object);
    void showBtnClose();
    void playItemAnim(eng::Node* node);
    void playGetSweetAnim();
    void playGetBigGiftAnim(ChristmasConfig* gift);
    void onUpdateLightsStatus(float dt);

    // A tap on the tree at (x, y) in the tree node's space: the byte index of that pixel's alpha in
    // the tree picture's RGBA rows (top row first), the picture scaled over the node; -1 outside.
    static long alphaIndex(float x, float y, float nodeWidth, float nodeHeight, int pictureWidth,
                           int pictureHeight);
    bool isOpaqueAt(const eng::Vec2& treePoint) const;  // alpha above 200 under the finger
    void onTreeTapped(const eng::Vec2& treePoint);

    eng::Node* getPlacedSweet() const { return placedSweet_; }
    int getTreeTaps() const { return treeTaps_; }
    const std::vector<eng::Node*>& getGiftNodes() const { return giftNodes_; }
    eng::Node* getMarker() const { return marker_; }
    eng::Sprite* getGlow() const { return glow_; }  // on the current gift when it can be bought

    static constexpr int kGiftTag = 30001;
    static constexpr float kBulbInterval = 0.4f;

private:
    ChristmasDialog();
    void growTip(eng::Node* tip);

    eng::Image* tree_ = nullptr;  // owned
    eng::Node* treeNode_ = nullptr;
    eng::Node* marker_ = nullptr;
    std::vector<eng::Node*> sweets_;
    std::vector<eng::Node*> giftNodes_;
    std::vector<eng::Node*> bulbs_;
    int bulbPhase_ = 0;
    SpriteText* sweetsText_ = nullptr;
    eng::Sprite* glow_ = nullptr;  // retained
    eng::Node* tutorial_ = nullptr;
    bool tutorialShown_ = false;
    eng::Node* placedSweet_ = nullptr;
    int treeTaps_ = 0;
    bool bigGiftPlaying_ = false;
};
