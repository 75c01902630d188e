/*
 * Runs the event's tree screen on top of ChristmasMgr, which is asked for the sweets, the gifts
 * and their earn states. onInitView gathers the nodes and blocks touch; onEnterView fills them
 * through updateView and frees touch once the join animation ends. updateItem copies a gift's
 * state into its node's tag, and the marker code reads those tags, not the manager. After a
 * purchase moveLocation therefore still finds the old tags, which tell it which gift was just
 * bought; it slides the marker on and refreshes, or starts the final gift.
 */
#include "feature/christmas/ChristmasDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/GameData.h"
#include "data/LocalDay.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/platform/Random.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "feature/christmas/ChristmasGiftEarnDialog.h"
#include "feature/christmas/ChristmasHelpDialog.h"
#include "feature/christmas/ChristmasMgr.h"
#include "feature/reward/RewardDialog.h"
#include "sdk/AdsDelegate.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/Audio.h"
#include "utils/CStrinCfg.h"
#include "utils/CsbActMgr.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kTreePicture = "res/dialog/Christmas/img/tree.png";
constexpr const char* kSweetFont = "res/dialog/Christmas/img/fnt/sweets1/";
constexpr float kMarkerRise = 50.f;
constexpr int kOpaqueAlpha = 201;
// Lets updateLocation see whether the marker's loop is already running, so that refreshes don't
// stack a second one.
constexpr int kMarkerTimelineTag = 7001;

ChristmasMgr* christmas() {
    return ChristmasMgr::getInstance(false);
}

std::string number(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

// Loops the layout's first named animation, or the whole timeline from frame 0 when it names none.
// The tag is set before the action starts so that callers can find it with getActionByTag; -1
// leaves the timeline's own tag alone.
void playLoop(eng::Node* node, const char* layout, int tag = -1) {
    eng::Timeline* line = CsbActMgr::getInstance()->createTimeLine(layout);
    if (!node || !line) return;
    if (tag >= 0) line->setTag(tag);
    node->runAction(line);
    if (!line->getAnimations().empty())
        line->play(line->getAnimations().front().name, true);
    else
        line->gotoFrameAndPlay(0, true);
}

}  // namespace

ChristmasDialog* ChristmasDialog::create() {
    auto* dialog = new ChristmasDialog();
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

ChristmasDialog::ChristmasDialog() {
    setClassName("ChristmasDialog");
    csbPath = "res/dialog/Christmas/ui/ChristmasDialog.csb";
    setPopAnim(false);
    setUsedPlistVec({"res/dialog/Christmas/plist/christmas"});
}

// Both pointers hold a reference of their own: tree_ from `new`, glow_ from the retain in
// onInitView. The home music replaces the track that onEnterView started.
ChristmasDialog::~ChristmasDialog() {
    if (tree_) tree_->release();
    if (glow_) glow_->release();
    Audio::getInstance()->playMusic({"audio/b_Home2"}, true);
}

void ChristmasDialog::onInitView() {
    BaseDialog::onInitView();
    // Kept in memory for its pixels only, so that taps on transparent parts can be ignored. If
    // loading fails, tree_ stays null and isOpaqueAt accepts the node's whole rectangle.
    tree_ = new eng::Image();
    if (!tree_->initWithImageFile(kTreePicture)) {
        tree_->release();
        tree_ = nullptr;
    }
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    if (eng::Node* top = csb->getSubNode("root/top")) {
        // The layout is 1280 high and centred, so the top bar moves by half of the difference: a
        // 1480 high window lifts it by 100, a shorter one lowers it.
        const float rise = (GameHub::get()->getWinSize().height - 1280.f) * 0.5f;
        top->setPositionY(top->getPositionY() + rise);
        sweetsText_ = convertToSpriteText(csb->getSubNode("num", top),
                                          "res/dialog/Christmas/img/fnt/sweets2/", "", -2.f);
    }
    treeNode_ = csb->getSubNode("root/tree");
    if (eng::Node* sweets = csb->getSubNode("root/tree/sweets"))
        for (eng::Node* sweet : sweets->getChildren()) {
            // All hiding places start hidden; updateView later reveals at most one of them.
            sweet->setVisible(false);
            sweets_.push_back(sweet);
        }
    if (eng::Node* gifts = csb->getSubNode("root/tree/gifts"))
        for (eng::Node* gift : gifts->getChildren()) {
            giftNodes_.push_back(gift);
            convertToSpriteText(csb->getSubNode("btn/status/txt", gift), kSweetFont, "", -2.f);
        }
    if (eng::Node* lights = csb->getSubNode("root/lights"))
        for (eng::Node* bulb : lights->getChildren()) bulbs_.push_back(bulb);
    tutorial_ = csb->getSubNode("root/tutorial");
    if (tutorial_) tutorial_->setVisible(false);
    if (treeNode_) {
        marker_ = CsbActMgr::getInstance()->createNode("res/dialog/Christmas/ui/location.csb");
        if (marker_) {
            marker_->setVisible(false);
            treeNode_->addChild(marker_, 20);
        }
    }
    glow_ = eng::Sprite::create("res/dialog/Christmas/img/light.png");
    // updateItem and updateView take the glow off its parent again and again, and without this
    // reference the first removal could destroy it.
    if (glow_) glow_->retain();
    // Called once by hand so the bulbs have their pictures before the first timer tick, 0.4 s
    // later.
    onUpdateLightsStatus(0.f);
    schedule(schedule_selector(ChristmasDialog::onUpdateLightsStatus), kBulbInterval);
    if (treeNode_) {
        auto* listener = eng::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(false);
        // Never claims the touch, so the gift buttons under the finger still work.
        listener->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
            onTreeTapped(treeNode_->convertToNodeSpace(touch->getLocation()));
            return false;
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                   treeNode_);
    }
    // Lifted by the `joined` step in onEnterView, so nothing can be tapped while the tree is still
    // moving in.
    forbidTouch(true);
    lanTextMap["christmas_course1"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/tutorial/tip1/txt"));
    lanTextMap["christmas_course2"] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/tutorial/tip2/txt"));
    if (eng::Node* close = csb->getSubNode("root/top/btn_close")) close->setVisible(false);
}

void ChristmasDialog::onInitListners() {
    BaseDialog::onInitListners();
    addNotiListner(callfuncO_selector(ChristmasDialog::moveLocation), "noti_christmas_status_update");
    addNotiListner(callfuncO_selector(ChristmasDialog::checkAndShowTutorial),
                   "noti_updat_christmas_tutorial");
}

// Counts this opening before logging it, so the first one of a count starting at 0 is logged as 1.
// The tree is refreshed before the join animation, which then already shows the right gifts.
void ChristmasDialog::onEnterView() {
    BaseDialog::onEnterView();
    ChristmasMgr* mgr = christmas();
    mgr->setChristmasYDay(localDayNumber());
    const int times = mgr->getChristmasOneDayOpenTimes() + 1;
    mgr->setChristmasOneDayOpenTimes(times);
    UtilsDelegate::getInstance()->logEventNameII("christmas_entry", "now_level",
                                                 GameData::getInstance(false)->getBestNewLevelId() - 1,
                                                 "times", times);
    updateView(nullptr);
    auto joined = [this] {
        forbidTouch(false);
        showBtnClose();
        checkAndShowTutorial(nullptr);
        // A big final gift left current (the game closed before its grant) is given now.
        const auto& gifts = christmas()->getConfigs();
        // Gifts beyond the tree's nodes have no node of their own, so the index just past the last
        // node is the final gift: with 12 nodes and 13 gifts it is gifts[12], and gifts[11] is the
        // last one on the tree.
        const size_t onTree = giftNodes_.size();
        if (gifts.size() > onTree && onTree > 0 &&
            gifts[onTree]->getEarnState() == ChristmasConfig::kCurrent &&
            gifts[onTree - 1]->getEarnState() == ChristmasConfig::kEarned)
            playGetBigGiftAnim(gifts[onTree]);
    };
    CsbNode* csb = getCsbNode();
    // Without a join animation no "finish" would ever arrive, so the step runs at once; otherwise
    // touch would stay blocked and the close button hidden.
    if (csb && csb->existAnim("join"))
        csb->play("join", false, [joined](const std::string& event) {
            if (event == "finish") joined();
        });
    else
        joined();
    Audio::getInstance()->playMusic({"audio/b_Christmas"}, true);
}

// Each bulb shows picture (index + phase) % 3, so at phase 0 the row reads 0, 1, 2, 0 and at phase
// 1 it reads 1, 2, 0, 1. The phase wraps after three ticks, which makes the pattern repeat every
// 1.2 s.
void ChristmasDialog::onUpdateLightsStatus(float) {
    for (size_t i = 0; i < bulbs_.size(); ++i)
        if (auto* bulb = dynamic_cast<eng::Sprite*>(bulbs_[i])) {
            char name[80];
            std::snprintf(name, sizeof name, "res/dialog/Christmas/img/bulblight%d.png",
                          static_cast<int>((i + bulbPhase_) % 3));
            if (eng::SpriteFrame* frame = get_sprite_frame("%s", name)) bulb->setSpriteFrame(frame);
        }
    bulbPhase_ = (bulbPhase_ + 1) % 3;
}

// The button waits 1 s and fades in for 0.5 s, and takes touches only after that, so it can't be
// hit while still invisible.
void ChristmasDialog::showBtnClose() {
    CsbNode* csb = getCsbNode();
    eng::Node* close = csb ? csb->getSubNode("root/top/btn_close") : nullptr;
    if (!close) return;
    auto* button = dynamic_cast<eng::ui::Widget*>(close);
    close->setVisible(true);
    close->setOpacity(0);
    if (button) button->setTouchEnabled(false);
    close->runAction(eng::Sequence::create(eng::DelayTime::create(1.f), eng::FadeIn::create(0.5f),
                                           eng::CallFunc::create([button] {
                                               if (button) button->setTouchEnabled(true);
                                           }),
                                           nullptr));
}

// Items come first because updateLocation relies on the tags they set. The glow is taken off
// beforehand; updateItem puts it back only on a gift that can be bought, so with too few sweets it
// stays off the tree.
void ChristmasDialog::updateView(eng::Ref*) {
    if (glow_) glow_->removeFromParent();
    const auto& gifts = christmas()->getConfigs();
    for (size_t i = 0; i < giftNodes_.size() && i < gifts.size(); ++i) updateItem(giftNodes_[i], gifts[i]);
    // A sweet is placed only if none was collected today and this dialog has not placed one yet.
    // The tap count restarts with it, since taps made before it appeared would otherwise keep it
    // from being collected. random_int includes its upper bound, hence the - 1.
    if (!placedSweet_ && !sweets_.empty() && christmas()->getSweetsGetYDay() < localDayNumber()) {
        treeTaps_ = 0;
        placedSweet_ = sweets_[eng::random_int(0, static_cast<int>(sweets_.size()) - 1)];
        placedSweet_->setVisible(true);
        playLoop(placedSweet_, "res/dialog/Christmas/ui/sweets.csb");
    }
    updateStatusBar();
    updateLocation();
    onChangeLanguage(nullptr);
}

// Works for a gift node on the tree and for the tutorial's copy alike, as both have the same child
// names. The node's tag carries the earn state, while the button carries kGiftTag and the gift
// pointer that onGiftClicked reads back. The pointer is borrowed, so the manager's gift must
// outlive the button.
void ChristmasDialog::updateItem(eng::Node* node, ChristmasConfig* gift) {
    if (!node || !gift) return;
    CsbNode* csb = getCsbNode();
    node->setTag(gift->getEarnState());
    auto* button = dynamic_cast<eng::ui::Widget*>(node->getChildByName("btn"));
    if (!button) return;
    button->setTag(kGiftTag);
    button->setUserData(gift);
    eng::Node* picture = csb ? csb->getSubNode("gift/img", button) : nullptr;
    eng::Node* badge = button->getChildByName("status");
    if (picture) picture->setRotation(gift->tilt);
    // Locked is the default and the branches below replace it for a current or an earned gift. The
    // style fills the number, so style 3 gives gif_lock03.png, gif_close03.png or gif_open03.png.
    const char* format = "res/dialog/Christmas/img/gif_lock%02d.png";
    if (gift->getEarnState() == ChristmasConfig::kCurrent) {
        format = "res/dialog/Christmas/img/gif_close%02d.png";
        button->setTouchEnabled(true);
        if (badge) {
            badge->setVisible(true);
            if (auto* price = dynamic_cast<SpriteText*>(badge->getChildByName("txt")))
                price->setString(number(gift->getNeedSweets()));
        }
        const bool affordable = christmas()->getSweetsCnt() >= gift->getNeedSweets();
        if (badge) node_gray(badge, !affordable);
        if (!affordable) {
            // Stops the item loop that an earlier refresh may have started when there were sweets
            // enough.
            node->stopAllActions();
        } else {
            if (glow_ && picture && picture->getParent()) {
                glow_->stopAllActions();
                // One glow for the tree: it moves to the gift refreshed last (the tutorial's copy of
                // the first gift while the tutorial shows it).
                glow_->removeFromParent();
                glow_->setPosition(picture->getPosition());
                picture->getParent()->addChild(glow_, -1);
                glow_->runAction(eng::RepeatForever::create(eng::RotateBy::create(5.f, 360.f)));
            }
            playItemAnim(node);
        }
    } else {
        if (gift->getEarnState() == ChristmasConfig::kEarned)
            format = "res/dialog/Christmas/img/gif_open%02d.png";
        node->stopAllActions();
        button->setTouchEnabled(false);
        if (badge) badge->setVisible(false);
    }
    if (auto* sprite = dynamic_cast<eng::Sprite*>(picture))
        if (eng::SpriteFrame* frame = get_sprite_frame(format, gift->getStyle()))
            sprite->setSpriteFrame(frame);
}

// The loop takes the node's tag, which is the earn state, as its own, so a repeated refresh finds
// it running and leaves it. updateItem must have set the tag first.
void ChristmasDialog::playItemAnim(eng::Node* node) {
    if (!node || node->getActionByTag(node->getTag())) return;
    playLoop(node, "res/dialog/Christmas/ui/item.csb", node->getTag());
}

void ChristmasDialog::updateStatusBar() {
    if (sweetsText_) sweetsText_->setString(number(christmas()->getSweetsCnt()));
}

// Puts the marker over the first gift tagged current and hides it when there is none. Gift and
// marker may hang under different parents, so the position goes through world space.
void ChristmasDialog::updateLocation() {
    if (!marker_) return;
    for (eng::Node* gift : giftNodes_) {
        if (gift->getTag() != ChristmasConfig::kCurrent) continue;
        const eng::Vec2 at = marker_->getParent()->convertToNodeSpace(
            gift->getParent()->convertToWorldSpace(gift->getPosition()));
        marker_->setPosition(at.x, at.y + kMarkerRise);
        marker_->setVisible(true);
        if (!marker_->getActionByTag(kMarkerTimelineTag))
            playLoop(marker_, "res/dialog/Christmas/ui/location.csb", kMarkerTimelineTag);
        return;
    }
    marker_->setVisible(false);
}

// Runs on the status notification, before the nodes are refreshed. The first node still tagged
// current is thus the gift just earned, and the marker belongs on the one after it. With no such
// node the tags are already up to date and there is nothing to move.
void ChristmasDialog::moveLocation(eng::Ref*) {
    int k = -1;
    for (size_t i = 0; i < giftNodes_.size(); ++i)
        if (giftNodes_[i]->getTag() == ChristmasConfig::kCurrent) {
            k = static_cast<int>(i);
            break;
        }
    if (k < 0) return;
    const auto& gifts = christmas()->getConfigs();
    if (k + 1 < static_cast<int>(giftNodes_.size())) {
        eng::Node* next = giftNodes_[k + 1];
        if (!marker_) {
            updateView(nullptr);
            return;
        }
        eng::Vec2 at = marker_->getParent()->convertToNodeSpace(
            next->getParent()->convertToWorldSpace(next->getPosition()));
        at.y += kMarkerRise;
        if (marker_->getPosition() == at) return;
        // This also ends the marker's own loop; the refresh after the move starts it again through
        // updateLocation.
        marker_->stopAllActions();
        // Tags and pictures change only when the marker arrives, so the next gift unlocks in view
        // after the 0.5 s slide.
        marker_->runAction(eng::Sequence::create(
            eng::MoveTo::create(0.5f, at), eng::CallFunc::create([this] { updateView(nullptr); }), nullptr));
        return;
    }
    // The last gift on the tree was bought. If the config list goes on, the next entry is the
    // final gift; the refresh then clears the last current tag, so the later notification from the
    // grant finds no node and ends early.
    if (k + 1 < static_cast<int>(gifts.size())) playGetBigGiftAnim(gifts[k + 1]);
    if (marker_) marker_->setVisible(false);
    updateView(nullptr);
}

// Plays the star gift animation and grants the gift at its end. The flag keeps a second request
// out while it plays, and the earned state does so afterwards.
void ChristmasDialog::playGetBigGiftAnim(ChristmasConfig* gift) {
    if (!gift || bigGiftPlaying_ || gift->getEarnState() == ChristmasConfig::kEarned) return;
    bigGiftPlaying_ = true;
    // The earned state is stored before anything is shown, so a repeated call can't grant the gift
    // again. Ids count from 1 and indexes from 0, so id 13 is stored at index 12. The flag drops
    // only after the notification, which may lead back here through moveLocation.
    auto grant = [this, gift] {
        christmas()->setEarnState(gift->getId() - 1, ChristmasConfig::kEarned);
        UtilsDelegate::getInstance()->logEventName("christmas_final");
        postNoti("noti_christmas_status_update");
        AdsDelegate::getInstance()->setVideoAdsReason("christmas_final");
        bigGiftPlaying_ = false;
        RewardDialog* dialog = RewardDialog::create(gift->rewards, 2, false, 0);
        if (!dialog) return;
        dialog->setFromSource("christmas");
        dialog->multipleEarnedCallback = [this] { updateView(nullptr); };
        dialog->claimCallback = [this] { updateView(nullptr); };
        showDialog(dialog);
    };
    CsbNode* anim = CsbNode::create("res/dialog/Christmas/ui/starsgift.csb", false);
    eng::Timeline* line = anim ? anim->getCsbTimeline() : nullptr;
    // A missing or empty animation must not cost the player the gift, so it is granted straight
    // away.
    if (!anim || !line || line->getAnimations().empty()) {
        grant();
        return;
    }
    anim->setPosition(6.f, 567.f);
    addChild(anim, 50);
    anim->play(line->getAnimations().front().name, false, [anim, grant](const std::string& event) {
        if (event == "bomb") {
            Audio::getInstance()->playEffect("audio/e_Box");
        } else if (event == "finish") {
            anim->setVisible(false);
            grant();
        }
    });
}

void ChristmasDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button || isCloseButton(button)) {
        BaseDialog::onBtnClicked(button);  // closing may destroy this dialog: nothing after it
        return;
    }
    // Gift buttons are told apart by tag, since they all carry kGiftTag and differ in their user
    // data; the help button is found by name.
    if (button->getTag() == kGiftTag)
        onGiftClicked(button);
    else if (button->getName() == "btn_tip")
        showDialog(ChristmasHelpDialog::create());
}

// Only checks the price and opens the earn dialog. The gift is earned there, on the claim, so
// closing that dialog without claiming leaves it current.
void ChristmasDialog::onGiftClicked(eng::ui::Widget* button) {
    auto* gift = static_cast<ChristmasConfig*>(button->getUserData());
    if (!gift) return;
    if (christmas()->getSweetsCnt() < gift->getNeedSweets()) {
        showToast(getLocalString("christmas_course2"));
        return;
    }
    // Gift 1 is offered once, in the layout without a doubling button; the others are offered at
    // x2. The last argument, 1, makes the plain claim of an x2 dialog appear late.
    ChristmasGiftEarnDialog* dialog = ChristmasGiftEarnDialog::create(gift->getId() == 1 ? 1 : 2, false, 1);
    if (!dialog) return;
    dialog->setChristmasConfig(gift);
    showDialog(dialog);
}

// Pops the tip up from almost nothing, past its size to 1.2 and back to 1, in 0.4 s altogether.
void ChristmasDialog::growTip(eng::Node* tip) {
    if (!tip) return;
    tip->setVisible(true);
    tip->setScale(0.001f);
    tip->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 1.f), nullptr));
}

// Picks the tutorial step from the first gift's state: until it is earned, step one points at it,
// once per dialog; after that, step two shows its tip, but only if step one was shown in this same
// dialog. A player who earned the gift on an earlier visit sees neither.
void ChristmasDialog::checkAndShowTutorial(eng::Ref*) {
    const auto& gifts = christmas()->getConfigs();
    CsbNode* csb = getCsbNode();
    if (gifts.empty() || !tutorial_ || !csb || giftNodes_.empty()) return;
    eng::Node* tip1 = csb->getSubNode("tip1", tutorial_);
    eng::Node* tip2 = csb->getSubNode("tip2", tutorial_);
    eng::Node* copy = csb->getSubNode("it", tutorial_);
    auto* bg = dynamic_cast<eng::ui::Widget*>(csb->getSubNode("bg", tutorial_));
    // The list is captured by value because the click can come long after this call; the gifts it
    // points to are still the manager's. Refreshing the real first gift also brings the glow back
    // from the tutorial's copy.
    auto endTutorial = [this, gifts] {
        giftNodes_[0]->setVisible(true);
        updateItem(giftNodes_[0], gifts[0]);
        tutorial_->setVisible(false);
    };
    if (bg) {
        bg->setTouchEnabled(true);
        bg->addClickEventListener([endTutorial](eng::Ref*) { endTutorial(); });
    }
    if (gifts[0]->getEarnState() != ChristmasConfig::kEarned) {
        if (tutorialShown_) return;
        tutorialShown_ = true;
        if (tip2) tip2->setVisible(false);
        // The copy inside the tutorial layer stands in for the real gift, which would otherwise be
        // seen twice.
        giftNodes_[0]->setVisible(false);
        tutorial_->setVisible(true);
        if (copy) {
            convertToSpriteText(csb->getSubNode("btn/status/txt", copy), kSweetFont, "", -2.f);
            // Gives the copy's button the same tag and gift as the real one, so a tap on it goes
            // the same way through onGiftClicked.
            updateItem(copy, gifts[0]);
            eng::Node* hand = CsbActMgr::getInstance()->createNode("res/dialog/Christmas/ui/anim79_Hand.csb");
            if (hand) {
                hand->setName("tip_hand");
                hand->setVisible(false);
                copy->addChild(hand, 10);
            }
            if (tip1) {
                growTip(tip1);
                // The 0.4 s wait matches growTip's two steps of 0.2 s, so the hand appears once
                // the tip has settled.
                tip1->runAction(
                    eng::Sequence::create(eng::DelayTime::create(0.4f), eng::CallFunc::create([hand] {
                                              if (!hand) return;
                                              hand->setVisible(true);
                                              playLoop(hand, "res/dialog/Christmas/ui/anim79_Hand.csb");
                                          }),
                                          nullptr));
            }
        }
        return;
    }
    if (!tutorialShown_) return;
    // The gift is earned now, so the copy and its tip give way to the real node.
    if (copy) copy->setVisible(false);
    if (tip1) tip1->setVisible(false);
    giftNodes_[0]->setVisible(true);
    tutorial_->setVisible(true);
    growTip(tip2);
}

// Node y grows upwards while picture rows run from the top, so the row is flipped. With a 2 x 2
// picture over a 100 x 100 node, (25, 25) falls on column 0, row 0 from the bottom: 3 + 4 * (0 + 2
// * 1) = 11, the alpha of the third pixel. (25, 75) is in the top row and gives 3. Empty sizes
// return -1 before any division.
long ChristmasDialog::alphaIndex(float x, float y, float nodeWidth, float nodeHeight, int pictureWidth,
                                 int pictureHeight) {
    if (nodeWidth <= 0.f || nodeHeight <= 0.f || pictureWidth <= 0 || pictureHeight <= 0) return -1;
    if (x < 0.f || y < 0.f || x > nodeWidth || y > nodeHeight) return -1;
    // The picture is laid over the node, however their sizes differ; the far edges belong to the
    // last column and row, never past them.
    const long px =
        std::clamp(static_cast<long>(x * pictureWidth / nodeWidth), 0L, static_cast<long>(pictureWidth - 1));
    const long py = std::clamp(static_cast<long>(y * pictureHeight / nodeHeight), 0L,
                               static_cast<long>(pictureHeight - 1));
    return 3 + 4 * (px + static_cast<long>(pictureWidth) * (pictureHeight - py - 1));
}

bool ChristmasDialog::isOpaqueAt(const eng::Vec2& p) const {
    if (!treeNode_) return false;
    const eng::Size size = treeNode_->getContentSize();
    if (!tree_) return p.x >= 0.f && p.y >= 0.f && p.x <= size.width && p.y <= size.height;
    const long at = alphaIndex(p.x, p.y, size.width, size.height, tree_->getWidth(), tree_->getHeight());
    // The length check keeps the read inside the buffer even if the picture holds fewer than four
    // bytes a pixel.
    if (at < 0 || static_cast<size_t>(at) >= tree_->getDataLen()) return false;
    return tree_->getData()[at] >= kOpaqueAlpha;
}

// Taps on transparent parts are ignored and not counted. Any solid spot will do to collect the
// sweet, not just the place where it hangs.
void ChristmasDialog::onTreeTapped(const eng::Vec2& p) {
    if (!isOpaqueAt(p)) return;
    if (christmas()->isFinalGiftEarned()) showToast(getLocalString("tip_received_all"));
    if (CsbNode* csb = getCsbNode()) csb->play("shake", false);
    // The count goes up even when no sweet is placed; only the first tap since the placing
    // collects it, so further taps during the flight add nothing.
    if (treeTaps_++ == 0 && placedSweet_) playGetSweetAnim();
}

// The day and the new count are stored before the animation, so closing the dialog in mid-flight
// loses nothing. placedSweet_ keeps its value, which stops updateView from placing another while
// this dialog is open.
void ChristmasDialog::playGetSweetAnim() {
    ChristmasMgr* mgr = christmas();
    mgr->setSweetsGetYDay(localDayNumber());
    mgr->setSweetsCnt(mgr->getSweetsCnt() + 1);
    eng::Node* sweet = placedSweet_;
    CsbNode* csb = getCsbNode();
    eng::Node* icon = csb ? csb->getSubNode("root/top/icon") : nullptr;
    sweet->stopAllActions();
    sweet->setOpacity(255);
    sweet->setVisible(false);
    eng::Sprite* candy =
        icon && icon->getParent() ? eng::Sprite::create("res/dialog/Christmas/img/candy_big.png") : nullptr;
    // Without a candy to fly, the number is updated at once; otherwise it waits until the candy
    // has landed.
    if (!candy) {
        updateStatusBar();
        return;
    }
    eng::Node* holder = icon->getParent();
    // Start and end are both needed in the space of the icon's parent, as the candy is added
    // there.
    const eng::Vec2 p0 =
        holder->convertToNodeSpace(sweet->getParent()->convertToWorldSpace(sweet->getPosition()));
    const eng::Vec2 p1 = icon->getPosition();
    const float s = sweet->getScale();
    candy->setPosition(p0);
    candy->setRotation(sweet->getRotation());
    candy->setScale(s);
    holder->addChild(candy, 10);
    eng::BezierConfig path;
    // Both control points lie 200 below the start, so the candy dips before it rises. From (100,
    // 300) to (400, 700) they are (250, 100) and (325, 100); the distance is 500, so the flight
    // takes 0.5 + 0.1 = 0.6 s.
    path.controlPoint_1 = eng::Vec2((p1.x + p0.x) / 2.f, p0.y - 200.f);
    path.controlPoint_2 = eng::Vec2(p1.x - (p1.x - p0.x) / 4.f, p0.y - 200.f);
    path.endPosition = p1;
    const float d = p0.distance(p1) / 500.f * 0.5f + 0.1f;
    candy->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.25f, 1.67f * s), eng::ScaleTo::create(0.25f, 1.45f * s),
        eng::Spawn::create(eng::BezierTo::create(d, path), eng::ScaleTo::create(d, 0.62f),
                           eng::RotateTo::create(d, 0.f), nullptr),
        eng::CallFunc::create([candy] {
            // Adds the candy's colour to what is behind it, so it flashes brightly while it swells
            // and fades out over the icon.
            candy->setBlendFunc({eng::blend::ONE, eng::blend::ONE});
            Audio::getInstance()->playEffect("audio/e_GetProp");
        }),
        eng::Spawn::create(eng::ScaleTo::create(0.25f, 0.8246f), eng::FadeOut::create(0.25f), nullptr),
        eng::CallFunc::create([this, sweet] {
            sweet->setVisible(false);
            updateStatusBar();
        }),
        eng::RemoveSelf::create(), nullptr));
}
