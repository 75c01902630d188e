/*
 * Runs a small side panel whose button clicks change no ball themselves: each click posts a
 * notification, and the board, which listens for these names, does the work. The one state kept
 * for others is watchAll, flipped before its notification goes out so that a listener reading it
 * sees the new value. show() and hide() mirror each other: both raise the touch shield, slide the
 * layout between x 0 and x 100 under one shared action tag, and lower the shield when the slide
 * ends.
 */
#include "game/board/CheckUI.h"

#include "data/QZUserDefault.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/ui/Button.h"
#include "ui/base/CsbNode.h"

namespace {
constexpr float kSlide = 0.25f;
constexpr float kSlideOut = 100.f;
constexpr float kMagnifierRest = 0.5f;  // the view switches at most once in this time
// Half the side of the shielded square: touches from -50 to 50 on both axes count as on the panel.
constexpr float kShieldHalf = 50.f;
// Both slides carry this tag, so that starting one can stop the other; two at once would pull the
// layout in opposite directions.
constexpr int kSlideTag = 4301;
constexpr const char* kMagnifierOn = "res/game/img/btn_magnifier.png";
constexpr const char* kMagnifierOff = "res/game/img/btn_magnifier_off.png";

eng::EventDispatcher* dispatcher() {
    return eng::Director::getInstance()->getEventDispatcher();
}
}  // namespace

CheckUI* CheckUI::create() {
    return eng::createAutoreleased<CheckUI>();
}

CheckUI::CheckUI() {
    setClassName("CheckUI");
    csbPath = "res/game/ui/CheckUI.csb";
}

void CheckUI::onInitView() {
    BaseView::onInitView();
    CsbNode* layout = getCsbNode();
    if (!layout) return;
    // The cast gives null when the layout has no such button, and updateView() then does nothing.
    magnifierButton = dynamic_cast<eng::ui::Button*>(layout->getSubNode("btn"));
    const bool debug = QZUserDefault::getInstance()->getBoolForKey("debug_mode", false);
    for (const char* name : {"btn_win", "btn_fail"})
        if (eng::Node* button = layout->getSubNode(name)) button->setVisible(debug);
    updateView();
}

void CheckUI::updateView() {
    if (!magnifierButton) return;
    // The picture tells what the next press does, so the "off" picture shows while the whole-board
    // view is on.
    const char* picture = watchAll ? kMagnifierOff : kMagnifierOn;
    magnifierButton->loadTextures(picture, picture, "", eng::ui::Widget::TextureResType::PLIST);
}

void CheckUI::onBtnClicked(eng::ui::Widget* button) {
    if (!button) return;
    switch (button->getTag()) {
        case kMagnifierTag: {
            watchAll = !watchAll;
            updateView();
            postNoti(watchAll ? "noti_game_watch_all_balls_on" : "noti_game_watch_all_balls_off");
            // The button stays dead until the delayed action wakes it. The weak reference covers a
            // button destroyed during that half second.
            button->setTouchEnabled(false);
            eng::WeakRef<eng::ui::Widget> weak(button);
            runAction(
                eng::Sequence::create(eng::DelayTime::create(kMagnifierRest), eng::CallFunc::create([weak]() {
                                          if (eng::ui::Widget* b = weak) b->setTouchEnabled(true);
                                      })));
            break;
        }
        case kWinTag:
            postNoti("tool_one_key_pass");
            break;
        case kFailTag:
            postNoti("noti_tool_one_key_fail");
            break;
        default:
            break;
    }
}

// The shield node is made at the first call and kept. Its user data doubles as the flag for "a
// listener is attached": blocking twice adds no second listener, and one unblock always ends the
// block, however many calls asked for it.
void CheckUI::forbidTouch(bool block) {
    if (!touchShield) {
        touchShield = eng::Node::create();
        touchShield->setUserData(nullptr);
        // The largest int puts the shield above every other child, so it gets a touch before the
        // buttons do.
        addChild(touchShield, 2147483647);
    }
    if (!block) {
        dispatcher()->removeEventListenersForTarget(touchShield);
        touchShield->setUserData(nullptr);
        return;
    }
    if (touchShield->getUserData()) return;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    eng::Node* shield = touchShield;
    listener->onTouchBegan = [shield](eng::Touch* touch, eng::Event*) {
        const eng::Vec2 p = shield->convertToNodeSpace(touch->getLocation());
        // True claims the touch, which is then swallowed, and false lets it go on. A touch at (50,
        // -50) is held back, one at (51, 0) passes.
        return p.x >= -kShieldHalf && p.x <= kShieldHalf && p.y >= -kShieldHalf && p.y <= kShieldHalf;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, touchShield);
    touchShield->setUserData(listener);
}

void CheckUI::show() {
    forbidTouch(true);
    setVisible(true);
    CsbNode* root = getCsbNode();
    if (!root) {
        forbidTouch(false);
        return;
    }
    root->stopAllActionsByTag(kSlideTag);
    // The layout jumps to its outer place first, so the slide in has the same length wherever the
    // last one stopped.
    root->setPositionX(kSlideOut);
    eng::WeakRef<CheckUI> self(this);
    auto* slide = eng::Sequence::create(eng::MoveTo::create(kSlide, eng::Vec2(0.f, 0.f)),
                                        eng::CallFunc::create([self]() {
                                            // Touches are let in only once the panel stands still.
                                            // The weak reference guards against a panel that is
                                            // gone by then.
                                            if (CheckUI* panel = self) panel->forbidTouch(false);
                                        }));
    slide->setTag(kSlideTag);
    root->runAction(slide);
}

void CheckUI::hide() {
    forbidTouch(true);
    CsbNode* root = getCsbNode();
    if (!root) {
        setVisible(false);
        return;
    }
    root->setPositionX(0.f);
    root->stopAllActionsByTag(kSlideTag);
    eng::WeakRef<CheckUI> self(this);
    auto* slide = eng::Sequence::create(eng::MoveTo::create(kSlide, eng::Vec2(kSlideOut, 0.f)),
                                        eng::CallFunc::create([self]() {
                                            // Hidden, the panel keeps no block on its place.
                                            if (CheckUI* panel = self) {
                                                panel->setVisible(false);
                                                panel->forbidTouch(false);
                                            }
                                        }));
    slide->setTag(kSlideTag);
    root->runAction(slide);
}
