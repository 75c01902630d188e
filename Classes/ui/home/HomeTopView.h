#pragma once

#include <vector>

#include "ui/base/BaseView.h"

class ArchiveUI;
class CsbNode;
class SpriteText;

// The home screen's top bar: unlimited lives, the coin count that opens the shop, the free-coins
// reward with its flying coins and count-up, and two columns of feature buttons that appear as the
// player progresses and slide off the screen while the map scrolls.
class HomeTopView : public BaseView {
public:
    static HomeTopView* create();
    HomeTopView();

    virtual eng::Node* getHomeBonusIcon() const { return HomeBonusIcon_; }
    virtual void setHomeBonusIcon(eng::Node* v) { HomeBonusIcon_ = v; }
    virtual eng::Node* getArchiveUI() const { return ArchiveUI_; }
    virtual void setArchiveUI(eng::Node* v) { ArchiveUI_ = v; }
    virtual int getLifeCount() const { return LifeCount; }
    virtual void setLifeCount(int v);
    virtual int getGoldCount() const { return GoldCount; }
    virtual void setGoldCount(int v);

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override;

    void earnGold(int amount);
    void addFuncBtn(eng::Node* button, bool left);  // pops in at the end of its column
    void removeFuncBtn(eng::Node*& button);

    // Button i of a column (0 at the top), at rest or slid out.
    static eng::Vec2 columnPosition(bool left, int i, bool slidOut);

    const std::vector<eng::Node*>& getLeftColumn() const { return leftColumn_; }
    const std::vector<eng::Node*>& getRightColumn() const { return rightColumn_; }
    int getPendingGold() const { return pendingGold_; }
    int getShownGold() const { return shownGold_; }
    bool hasChristmasButton() const { return christmasButton_ != nullptr; }

private:
    void onUpdateTopInfo(eng::Ref* = nullptr);
    void onEarnAdsGold(eng::Ref*);
    void onLoginComplete(eng::Ref*);
    void onScrollBegin(eng::Ref*);
    void onScrollEnd(eng::Ref*);
    void createFuncButtons();
    void placeButtons();
    void flyCoins(const eng::Vec2& start);
    void onCoinArrived(int j, const eng::Vec2& target);
    void countUp(float dt);
    void showGold(int gold);
    void slideColumns(bool out);

    eng::Node* HomeBonusIcon_ = nullptr;
    eng::Node* ArchiveUI_ = nullptr;
    eng::Node* christmasButton_ = nullptr;
    int LifeCount = 0;
    int GoldCount = 0;
    SpriteText* lifeLabel_ = nullptr;
    SpriteText* goldLabel_ = nullptr;
    eng::Node* goldIcon_ = nullptr;
    eng::Node* infinite_ = nullptr;
    int pendingGold_ = 0;
    int countStep_ = 1;
    int countSoundId_ = -1;
    bool counting_ = false;
    int shownGold_ = 0;  // what the label shows; the saved gold is always the whole amount
    eng::Node* goldNode_ = nullptr;
    std::vector<eng::Node*> leftColumn_;
    std::vector<eng::Node*> rightColumn_;
};
