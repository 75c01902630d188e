/*
 * Covers the change of screen while ResMgr loads. The constructor picks a picture, onInitView puts
 * it into the layout, and loadGameRes or loadHomeRes starts the load after a short delay. ResMgr
 * then reports through updatePerState, where a report of 100 frees touch, runs the caller's
 * callback and schedules the removal. The flag loading_ tells onExitView whether a progress
 * callback is still registered.
 */
#include "WaitView.h"

#include <cstdio>

#include "GameMgr.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/platform/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "utils/ResMgr.h"

namespace {

std::string picturePath(int index) {
    char path[64];
    std::snprintf(path, sizeof(path), "res/wait/img/insert_%d.png", index);
    return path;
}

}  // namespace

WaitView* WaitView::create() {
    return eng::createAutoreleased<WaitView>();
}

WaitView::WaitView() {
    setClassName("WaitView");
    csbPath = "res/wait/ui/WaitView.csb";
    UtilsDelegate::getInstance()->setPlacement("WaitView");
    pictureIndex_ = eng::random_int(1, 4);
    // Cached here under the same path that onInitView passes to setTexture, so the picture is
    // ready when the layout appears.
    eng::TextureCache::getInstance()->addImage(picturePath(pictureIndex_));
    eng::TextureCache::getInstance()->addImage("res/wait/img/insert_bg.jpg");
}

void WaitView::onInitView() {
    BaseView::onInitView();
    if (CsbNode* layout = getCsbNode()) {
        if (auto* drawing = dynamic_cast<eng::Sprite*>(layout->getSubNode("root/drawing")))
            drawing->setTexture(picturePath(pictureIndex_));
        lanTextMap["loading"] = dynamic_cast<eng::ui::Text*>(layout->getSubNode("root/txt"));
        onChangeLanguage(nullptr);
    }
    forbidTouch(true);
}

void WaitView::onEnterView() {
    BaseView::onEnterView();
    CsbNode* layout = getCsbNode();
    if (!layout) return;
    if (layout->existAnim("wait")) layout->play("wait", true);  // the dots pulse while it loads
    eng::Node* root = layout->getSubNode("root");
    eng::Node* bg = layout->getSubNode("root/bg");
    if (root && bg) {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        // The window centre is in world coordinates while bg is placed relative to root, so it is
        // converted first.
        bg->setPosition(root->convertToNodeSpace(eng::Vec2(win.width / 2.f, win.height / 2.f)));
    }
}

void WaitView::onExitView() {
    // A screen that leaves before its load ends must not hear the rest of it.
    if (loading_) ResMgr::getInstance()->clearProgressCallback();
    loading_ = false;
}

void WaitView::loadGameRes(std::function<void()> callback) {
    load(true, std::move(callback));
}

void WaitView::loadHomeRes(std::function<void()> callback) {
    load(false, std::move(callback));
}

void WaitView::load(bool game, std::function<void()> callback) {
    // Blocked before the delayed start, so no tap gets through in the 0.01 s gap; updatePerState
    // lifts it at 100.
    GameMgr::getInstance()->forbidTouch(true);
    done_ = std::move(callback);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.01f), eng::CallFunc::create([this, game] {
                                        loading_ = true;
                                        auto progress = [this](float percent) { updatePerState(percent); };
                                        if (game)
                                            ResMgr::getInstance()->startLoadGameRes(false, progress);
                                        else
                                            ResMgr::getInstance()->startLoadHomeRes(false, progress);
                                    }),
                                    nullptr));
}

void WaitView::updatePerState(float percent) {
    // A repeated value is dropped, so a second report of 100 cannot run the ending twice.
    if (percent == lastProgress_) return;
    lastProgress_ = percent;
    if (percent != 100.f) return;
    // Cleared before the callback, so an exit that the callback causes leaves ResMgr's progress
    // callback alone.
    loading_ = false;
    GameMgr::getInstance()->forbidTouch(false);
    if (done_) {
        // Moved out before the call, so a callback that starts another load can set done_ without
        // losing it.
        auto done = std::move(done_);
        done_ = nullptr;
        done();
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(0.6f), eng::RemoveSelf::create(), nullptr));
}
