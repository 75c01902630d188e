/*
 * Builds and animates the node that shows one reward. create stores the item id, the count and the
 * label on the node, and the other methods read them back from there, so no separate object has to
 * be kept. A dialog calls playAppear with a slot from gridSlot or rowSlot, may change the label
 * with setCount, and ends with playEarn, which reports the landed reward to the dialog.
 */
#include "feature/reward/RewardItemNode.h"

#include <cstdio>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/Sprite.h"
#include "ui/base/BaseEarnDialog.h"
#include "ui/base/BaseView.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"

CsbNode* RewardItemNode::create(BaseView* owner, const PropRewardInfo& reward, const char* pictureFormat,
                                const eng::Vec2& origin) {
    CsbNode* item = CsbNode::create(kLayout, false);
    if (!item) return nullptr;
    item->setPosition(origin);
    item->setScale(0.3f);
    item->setOpacity(0);
    // Lets the fade of the item reach its picture and label as well.
    item->setCascadeOpacityEnabled(true);
    char name[256];
    std::snprintf(name, sizeof(name), pictureFormat, reward.itemId);
    // The built name goes in as an argument, not as the format, so a percent sign in it would do
    // no harm.
    eng::SpriteFrame* frame = get_sprite_frame("%s", name);
    auto* icon = dynamic_cast<eng::Sprite*>(item->getSubNode("root/it/ico"));
    auto* mask = dynamic_cast<eng::Sprite*>(item->getSubNode("root/it/mask"));
    // Picture and tags are set together or not at all. An item with a missing picture therefore
    // carries no reward, and a caller that needs the amount must have its own list.
    if (frame && icon && mask) {
        icon->setSpriteFrame(frame);
        mask->setSpriteFrame(frame);
        icon->setTag(reward.itemId);
        mask->setTag(reward.count);
    }
    char text[32];
    std::snprintf(text, sizeof(text), "*%d", reward.count);
    SpriteText* label =
        owner ? owner->convertToSpriteText(item->getSubNode("root/p/txt"), kCountFont, text, 0.f) : nullptr;
    // Stays hidden through the entrance; playAppear shows it once the item has settled.
    if (label) label->setVisible(false);
    // Holds the label or null. countLabel casts this pointer back unchecked, so nothing else may
    // be stored as the item's user data.
    item->setUserData(label);
    return item;
}

PropRewardInfo RewardItemNode::rewardOf(CsbNode* item) {
    if (!item) return {};
    eng::Node* icon = item->getSubNode("root/it/ico");
    eng::Node* mask = item->getSubNode("root/it/mask");
    if (!icon || !mask) return {};
    return {icon->getTag(), mask->getTag()};
}

SpriteText* RewardItemNode::countLabel(CsbNode* item) {
    return item ? static_cast<SpriteText*>(item->getUserData()) : nullptr;
}

void RewardItemNode::setCount(CsbNode* item, int count) {
    SpriteText* label = countLabel(item);
    if (!label) return;
    char text[32];
    std::snprintf(text, sizeof(text), "*%d", count);
    label->setString(text);
}

void RewardItemNode::playAppear(CsbNode* item, float delay, const eng::Vec2& slot,
                                std::function<void()> landed) {
    if (!item) return;
    // Runs as the last step of the entrance, so `landed` finds the item at its slot, at full scale
    // and with its label showing.
    auto settle = eng::CallFunc::create([item, landed] {
        item->play("wait", true);
        if (SpriteText* label = countLabel(item)) label->setVisible(true);
        if (landed) landed();
    });
    item->runAction(eng::Sequence::create(
        eng::DelayTime::create(delay),
        eng::Spawn::create(eng::ScaleTo::create(0.25f, 1.2f), eng::FadeIn::create(0.25f),
                           eng::MoveTo::create(0.25f, slot)),
        eng::ScaleTo::create(0.16f, 1.f), settle, nullptr));
}

void RewardItemNode::playEarn(BaseEarnDialog* dialog, CsbNode* item, int itemId, int amount, float delay) {
    if (!dialog || !item) return;
    auto fly = [dialog, item, itemId, amount] {
        // The fallback target is the item's own place, used when the dialog has no coin icon in
        // the scene.
        eng::Vec2 to = item->getPosition();
        if (eng::Sprite* icon = dialog->getGoldSpriteIcon(); icon && icon->getParent())
            to = dialog->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
        dialog->playFlyRewardAnim(itemId, amount, item->getPosition(), to, [dialog, itemId, amount] {
            // Runs on landing, for coins and other items alike; the bag animation is added for
            // anything that is not coins.
            dialog->playAddItemAnim(itemId, amount);
            if (itemId != BaseEarnDialog::kCoinId) dialog->playAddPropAnim(true);
        });
    };
    item->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([item, fly] {
                                              if (SpriteText* label = countLabel(item))
                                                  label->setVisible(false);
                                              // Without its timeline the reward still flies, or the
                                              // dialog would wait for it forever.
                                              if (!item->existAnim("earn")) {
                                                  fly();
                                                  return;
                                              }
                                              // The flight leaves at the "earn" event inside the
                                              // timeline, not at its end.
                                              item->play("earn", false, [fly](const std::string& event) {
                                                  if (event == "earn") fly();
                                              });
                                          }),
                                          nullptr));
}

// For n = 5, item 3 is the first of row 1 with two items left, so that row starts at -100: items 3
// and 4 sit at x -100 and 100, y 0, below a full row at -200, 0, 200 and y 200.
eng::Vec2 RewardItemNode::gridSlot(int i, int n) {
    const int column = i % 3, row = i / 3;
    const int left = n - row * 3;  // items from the first of this row on
    const float start = left >= 3 ? -200.f : -100.f * static_cast<float>(left - 1);
    return {start + 200.f * static_cast<float>(column),
            100.f * static_cast<float>(n / 3) + 100.f - 200.f * row};
}

// Three items sit at x -200, 0 and 200; a single one sits at 0.
eng::Vec2 RewardItemNode::rowSlot(int i, int n, float y) {
    return {-100.f * static_cast<float>(n - 1) + 200.f * static_cast<float>(i), y};
}
