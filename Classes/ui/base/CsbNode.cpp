/*
 * Loads one layout with its timeline and gives access to its buttons, nodes and animations. create
 * stores the path and the button flag before init, which builds the tree and has onNodeLoaded wire
 * the buttons when asked to. Clicks then go out through clickCallback, while playback and frame
 * events go through timeline_. A node path or a named animation that cannot be found is reported
 * to the MissRecorder.
 */
#include "ui/base/CsbNode.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/base/MissRecorder.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Widget.h"
#include "utils/Audio.h"
#include "utils/CsbActMgr.h"
#include "utils/Global_Func.h"

CsbNode* CsbNode::create(const std::string& path, bool bindButtons) {
    if (path.empty()) return nullptr;
    auto* node = new CsbNode();
    node->path_ = path;
    node->bindButtons_ = bindButtons;
    return eng::autoreleaseOrDelete(node, node->init());
}

// Succeeds even when the layout gave no root or timeline: loaded_ carries the result, and the
// other methods check timeline_ before using it.
bool CsbNode::init() {
    if (!Node::init()) return false;
    eng::Node* root = CsbActMgr::getInstance()->createNode(
        path_, bindButtons_ ? CsbActMgr::NodeCallback([this](eng::Node* n) { onNodeLoaded(n); }) : nullptr,
        &loaded_);
    eng::Timeline* timeline = CsbActMgr::getInstance()->createTimeLine(path_);
    root_ = root;
    if (root && timeline) {
        timeline_ = timeline;
        root->runAction(timeline);
        timeline->gotoFrameAndPause(0);  // a layout shows its first frame until something plays it
    }
    if (root) addChild(root);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CsbNode::onEnter() {
    Node::onEnter();
}

void CsbNode::onExit() {
    Node::onExit();
}

void CsbNode::onNodeLoaded(eng::Node* node) {
    // Push and radio buttons; check boxes and the other widgets keep their own behaviour.
    if (node->getDescription().find("Button") == std::string::npos) return;
    auto* button = dynamic_cast<eng::ui::Widget*>(node);
    if (!button) return;
    widget_click_anim(button);
    // clickCallback is read at click time, so it can be set after create has bound the buttons, as
    // BaseView does. A standard exception from it is logged and the click sound still plays.
    button->addClickEventListener([this, button](eng::Ref*) {
        try {
            if (clickCallback) clickCallback(button);
        } catch (const std::exception& e) {
            eng::log("CsbNode %s: a click handler failed: %s", path_.c_str(), e.what());
        }
        Audio::getInstance()->playEffect("audio/e_Button");
    });
}

// Each step looks among direct children: "panel/btn_ok" finds "panel" under the start node, then
// "btn_ok" in it.
eng::Node* CsbNode::getSubNode(const std::string& path, eng::Node* from) const {
    eng::Node* node = from ? from : root_;
    for (const std::string& name : split(path, "/")) {
        if (!node) break;
        node = node->getChildByName(name);
    }
    // A path the layout lacks is logged once and kept for the asset checks.
    if (!node) eng::MissRecorder::getInstance()->report(eng::MissRecorder::Kind::Node, path, path_);
    return node;
}

void CsbNode::play(const std::string& name, bool loop, std::function<void(std::string)> onFrameEvent) {
    if (!timeline_ || !timeline_->hasAnimation(name)) {
        eng::MissRecorder::getInstance()->report(eng::MissRecorder::Kind::Animation, name, path_);
        return;
    }
    timeline_->play(name, loop);
    // An empty onFrameEvent removes the callback left by the previous animation.
    setCsbEventCallback(std::move(onFrameEvent));
}

void CsbNode::play(int startFrame, bool loop, std::function<void(std::string)> onFrameEvent) {
    // The start must lie on the timeline; frames past its last one have nothing to play.
    if (!timeline_ || startFrame < 0 || startFrame > timeline_->getDuration()) return;
    timeline_->gotoFrameAndPlay(startFrame, loop);
    setCsbEventCallback(std::move(onFrameEvent));
}

// Reports no miss, unlike play, so it suits animations a layout may lack.
bool CsbNode::existAnim(const std::string& name) const {
    return timeline_ && timeline_->hasAnimation(name);
}

void CsbNode::setCsbEventCallback(std::function<void(std::string)> callback) {
    if (!timeline_) return;
    eventCallback_ = std::move(callback);
    timeline_->clearFrameEventCallFunc();
    if (!eventCallback_) return;
    timeline_->setFrameEventCallFunc([this](const std::string& text) {
        if (text.empty() || !eventCallback_) return;
        // Keep the callback alive while it runs: it may install another one.
        std::function<void(std::string)> call = eventCallback_;
        call(text);
    });
}

// Stored even without a timeline. The copy made at the last frame lets the callback replace itself
// while it runs.
void CsbNode::setEndFrameCallback(std::function<void()> callback) {
    endFrameCallback_ = std::move(callback);
    if (!timeline_) return;
    if (!endFrameCallback_) {
        timeline_->clearLastFrameCallFunc();
        return;
    }
    timeline_->setLastFrameCallFunc([this] {
        std::function<void()> call = endFrameCallback_;
        if (call) call();
    });
}

void CsbNode::stop() {
    if (timeline_) timeline_->pause();
}

void CsbNode::gotoFrame(int frame) {
    if (timeline_) timeline_->gotoFrameAndPause(frame);
}
