#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "feature/reward/PropRewardInfo.h"

class BaseEarnDialog;
class BaseView;
class CsbNode;
class SpriteText;

// One reward shown in a claim dialog: the item layout "res/dialog/stars/ui/RewardItem.csb" with the
// item's picture, its "*count" label, and the reward kept on the node itself (the picture's tag is
// the item id, the mask's tag the count, the label the node's user data), so that the claim flight
// and the doubled label read it back from the node.
class RewardItemNode {
public:
    static constexpr const char* kLayout = "res/dialog/stars/ui/RewardItem.csb";
    static constexpr const char* kCountFont = "res/dialog/stars/img/fnt_cnt/";

    // A new item node at `origin`, scale 0.3 and transparent, with its label hidden. `pictureFormat`
    // is the printf pattern of the item picture ("res/common/img/reward/item%d.png").
    static CsbNode* create(BaseView* owner, const PropRewardInfo& reward, const char* pictureFormat,
                           const eng::Vec2& origin);

    // The reward the node carries (its tags), {0, 0} when the tags could not be set.
    static PropRewardInfo rewardOf(CsbNode* item);
    static SpriteText* countLabel(CsbNode* item);
    static void setCount(CsbNode* item, int count);  // the label reads "*count"

    // The entrance: after `delay`, grows to 1.2 while fading in and moving to `slot` (0.25 s), settles
    // to 1.0 (0.16 s), loops "wait", shows its label, then runs `landed`.
    static void playAppear(CsbNode* item, float delay, const eng::Vec2& slot, std::function<void()> landed);

    // The claim of one item: after `delay` its label hides and it plays "earn"; at that timeline's
    // "earn" the reward (`amount` of `itemId`) flies from it to the dialog's coin bar or bag, and
    // when it lands the dialog counts it as shown.
    static void playEarn(BaseEarnDialog* dialog, CsbNode* item, int itemId, int amount, float delay);

    // The slot of item i of n in the reward dialog's grid: rows of three, each row centred.
    static eng::Vec2 gridSlot(int i, int n);
    // The slot of item i of n in one centred row 200 apart at height y.
    static eng::Vec2 rowSlot(int i, int n, float y);
};
