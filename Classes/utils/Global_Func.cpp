/*
 * Holds free helpers shared across the game: toasts, delayed calls, greying, moving nodes between
 * parents, file reading, text splitting, press animation and event logging. They are mostly
 * independent of each other. The state kept here between calls is the counter that names delayed
 * calls; a toast is instead found again by its node name in the running scene.
 */
#include "utils/Global_Func.h"

#include <cstdio>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "utils/HostServices.h"

namespace {

constexpr int kTopZ = 2147483647;
constexpr int kPressAnimTag = 0x70A5;  // the press animation, so a release replaces a running press

// How far below the centre the toast sits, by the screen's height (tall phones get more room).
float toastDrop(float sceneHeight) {
    // The heights are matched exactly, and others get the last value. At 1560 the toast sits at
    // 780 - 466 = 314, at 1280 at 640 - 390 = 250.
    if (sceneHeight == 1560.f) return 466.f;
    if (sceneHeight == 1440.f) return 430.f;
    return 390.f;
}

// Moves on only when a name is already taken on the target node, so calls on different nodes may
// share a name.
int gDelayCounter = 0;

}  // namespace

void showToast(const std::string& text, std::function<void()> done) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // One toast at a time: while one is up, a new text is dropped and its done callback is not
    // called.
    if (!scene || scene->getChildByName(kToastNodeName)) return;

    eng::Node* toast = eng::Node::create();
    toast->setName(kToastNodeName);
    scene->addChild(toast, kTopZ);
    const eng::Size size = scene->getContentSize();
    toast->setPosition(size.width / 2.f, size.height / 2.f - toastDrop(size.height));

    auto* bg = eng::Scale9Sprite::createWithSpriteFrameName("res/common/img/tips_bg.png",
                                                            eng::Rect(20.f, 20.f, 20.f, 20.f));
    bg->setOpacity(230);
    toast->addChild(bg);

    auto* label = eng::Label::createWithSystemFont(text, "Arial", 22.f, eng::Size(),
                                                   eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setTextColor(eng::Color4B(0, 0, 0, 255));
    // Wrapping changes the label's height, so this must come before the size is read for the
    // background, which adds 30 on each side.
    if (label->getContentSize().width > kToastWrapWidth) label->setDimensions(kToastWrapWidth, 0.f);
    toast->addChild(label);
    const eng::Size textSize = label->getContentSize();
    bg->setContentSize(eng::Size(textSize.width + 60.f, textSize.height + 60.f));

    toast->setScale(0.01f);
    // The fade runs on the parent node, and cascading is what carries it to the background and the
    // label.
    toast->setCascadeOpacityEnabled(true);
    // The steps add up to 2.8 seconds. The callback runs while the toast is still in the scene, so
    // another showToast made directly from it is ignored.
    toast->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f),
                                           eng::DelayTime::create(2.0f), eng::FadeOut::create(0.5f),
                                           eng::CallFunc::create([done] {
                                               if (done) done();
                                           }),
                                           eng::RemoveSelf::create(true)));
}

// Runs fn once after the delay, on the given node or else on the running scene; with neither, fn
// is dropped. The schedule itself repeats, and the first tick ends it by unscheduling its own name
// before calling fn, so fn may schedule another delayed call under the same name.
void delay_func(std::function<void()> fn, float seconds, eng::Node* node) {
    eng::Node* target = node ? node : eng::Director::getInstance()->getRunningScene();
    if (!target) return;
    char key[32];
    std::snprintf(key, sizeof key, "delay_func_%d", gDelayCounter);
    while (target->isScheduled(key)) std::snprintf(key, sizeof key, "delay_func_%d", ++gDelayCounter);
    const std::string name = key;
    target->schedule(
        [target, name, fn](float) {
            // Unscheduling drops this closure, so keep the call before letting go of it.
            std::function<void()> call = fn;
            target->unschedule(name);
            if (call) call();
        },
        seconds, eng::kRepeatForever, 0.f, name);
}

void sprite_gray(eng::Sprite* sprite, bool grey) {
    if (sprite) sprite->setGrey(grey);
}

// Greys a whole subtree. The description text decides how a node is handled: sprites directly,
// image views through their renderer. Nodes of other kinds are left as they are, but their
// children are still visited.
void node_gray(eng::Node* node, bool grey) {
    if (!node) return;
    const std::string description = node->getDescription();
    if (description.find("<Sprite | Tag =") != std::string::npos) {
        sprite_gray(static_cast<eng::Sprite*>(node), grey);
    } else if (description.find("ImageView") != std::string::npos) {
        if (auto* image = dynamic_cast<eng::ui::ImageView*>(node))
            sprite_gray(dynamic_cast<eng::Sprite*>(image->getVirtualRenderer()), grey);
    }
    for (eng::Node* child : node->getChildren()) node_gray(child, grey);
}

// Keeps the node at the same world position under its new parent. With unscaled, unrotated parents
// at (100, 0) and (40, 0), a node at (10, 5) is at (110, 5) in the world and ends at (70, 5). Its
// own scale and rotation are not adjusted, so a parent that differs in these changes its look.
bool changeParentNode(eng::Node* node, eng::Node* newParent, int z) {
    if (!node || !newParent || !node->getParent()) return false;
    const eng::Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
    node->setPosition(newParent->convertToNodeSpace(world));
    // The old parent may hold the last reference, so the node is retained across the move.
    // Removing it without cleanup keeps its actions and schedules, which stay paused until it is
    // attached again.
    node->retain();
    node->pause();
    node->removeFromParentAndCleanup(false);
    newParent->addChild(node, z);
    node->resume();
    node->release();
    return true;
}

// Reads the file and calls done before returning, so callers must be ready for the callback within
// this call. The path is taken relative to the default resource root.
void asyn_load_string(const std::string& path, std::function<void(const std::string&)> done) {
    if (!done) return;
    auto* files = eng::FileUtils::getInstance();
    done(files->getStringFromFile(files->getDefaultResourceRootPath() + path));
}

void collect_data(const std::string& path, eng::Data& out) {
    auto* files = eng::FileUtils::getInstance();
    if (files->fullPathForFilename(path).empty()) {
        eng::log("%s function:%s line:%d", "Classes/utils/Global_Func", "collect_data", 1092);
        eng::log("collect_data: no file %s", path.c_str());
        // Clearing the output keeps a caller that reuses its buffer from seeing the previous
        // file's bytes.
        out.clear();
        return;
    }
    out = files->getDataFromFile(path);
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) return {text};
    // The added separator closes the last piece, so the loop needs no special case for it. With a
    // comma, "a,,b" gives "a", "" and "b", "a," gives "a" and "", and an empty text gives one
    // empty piece.
    const std::string s = text + separator;
    size_t from = 0;
    while (from < s.size()) {
        const size_t at = s.find(separator, from);
        pieces.push_back(s.substr(from, at - from));
        from = at + separator.size();
    }
    return pieces;
}

void widget_click_anim(eng::ui::Widget* widget) {
    if (!widget) return;
    widget->addTouchEventListener([widget](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        float to = 0.f;
        if (type == eng::ui::Widget::TouchEventType::BEGAN) {
            to = 0.9f;
        } else if (type == eng::ui::Widget::TouchEventType::ENDED ||
                   type == eng::ui::Widget::TouchEventType::CANCELED) {
            to = 1.0f;
        } else {
            // Other touch events, such as a move, leave the running animation alone.
            return;
        }
        // A quick tap can release within the 0.1 seconds of the press; without this stop both
        // scalings would run together and compete for the scale.
        widget->stopActionByTag(kPressAnimTag);
        eng::Action* scale = eng::ScaleTo::create(0.1f, to);
        scale->setTag(kPressAnimTag);
        widget->runAction(scale);
    });
}

void logEventCoinSource(int itemId, int quantity, const std::string& source, int level) {
    // Only item id 1 is reported as coins; other items, amounts of zero or less and an empty
    // source are dropped silently.
    if (itemId != 1 || quantity <= 0 || source.empty()) return;
    HostServices::get()->logEventNameIIS("coins_get", "level", level, "quantity", quantity, "coins_source",
                                         source);
}

void logEventCostCoinSource(int itemId, int quantity, const std::string& consume, int level) {
    if (itemId != 1 || quantity <= 0 || consume.empty()) return;
    HostServices::get()->logEventNameIIS("coins_use", "level", level, "quantity", quantity, "coins_consume",
                                         consume);
}

void logEventUseProp(int itemId, int quantity, const std::string& item, int level) {
    // Unlike the two coin events, this one accepts every positive item id, and the id itself is
    // not sent, only the item text.
    if (itemId <= 0 || quantity <= 0 || item.empty()) return;
    HostServices::get()->logEventNameIIS("item_use", "level", level, "quantity", quantity, "item", item);
}

void logEventStartLevel(int level, int ballsLeft, int retry, const std::string& retryWay) {
    // A retry count of 0 is valid and is logged, whereas a level or ball count of 0 drops the
    // event.
    if (level <= 0 || ballsLeft <= 0 || retry < 0 || retryWay.empty()) return;
    HostServices::get()->logEventNameIIIS("start_level", "level", level, "ball_left", ballsLeft, "retry",
                                          retry, "retry_way", retryWay);
}
