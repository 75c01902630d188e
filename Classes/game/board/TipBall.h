#pragma once

#include "game/balls/BaseBall.h"

class CsbNode;

// The aim's preview ball: the landing cell's marker and the clear-range markers. It carries the
// shot's kind and value, so the preview can read what the landing would do.
//   tip type 0 contact, 1 contact glow, 2 bomb range, 3 bomb range with the prop glow, 4 prop glow
class TipBall : public BaseBall {
public:
    static TipBall* create(int tipType);
    TipBall();

    void initView() override;
    void updateValue() override {}
    virtual int getTipType() const { return tipType_; }
    virtual void setTipType(int type);  // applies the look only when the type changes
    void updateTipType();
    void showRangeFrame(bool show);

    static constexpr const char* kContactPicture = "res/game/img/bubbles/bub_contact.png";
    static constexpr const char* kContactLightPicture = "res/game/img/bubbles/bub_contactlight.png";
    static constexpr const char* kBombPicture = "res/game/img/bubbles/bub_bomb.png";
    static constexpr const char* kPropAnim = "res/game/ui/Animation/ball/anim106_BubProp.csb";
    static constexpr const char* kRangeFrame = "res/game/ui/PropBombRange.csb";

private:
    int tipType_ = -1;
    std::string picture_;
    CsbNode* propAnim_ = nullptr;
    CsbNode* rangeFrame_ = nullptr;
};
