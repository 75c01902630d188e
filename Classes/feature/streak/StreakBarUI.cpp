/*
 * Fills the strip from values copied out of StreakConfig once, in the constructor. refresh lays
 * the nodes out from those copies and starts a per-frame tick while the copied deadline lies
 * ahead; tick rewrites the time left and goes back to refresh at the end. Neither reads the config
 * again, so a streak that changes later shows only in a newly created strip.
 */
#include "feature/streak/StreakBarUI.h"

#include "data/LocalDay.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "feature/dailytasks/DailyText.h"
#include "feature/streak/StreakConfig.h"
#include "ui/base/CsbNode.h"

namespace {

constexpr const char* kTickKey = "streak_bar_clock";

}  // namespace

StreakBarUI* StreakBarUI::create() {
    return eng::createAutoreleased<StreakBarUI>();
}

StreakBarUI::StreakBarUI() {
    setClassName("StreakBarUI");
    csbPath = "res/dialog/nextlevel/ui/StreakUI_V1.csb";
    setUsedPlistVec({"res/dialog/nextlevel/plist/streak_v1"});
    StreakConfig* config = StreakConfig::getIntance(false);
    openIds_ = config->getCurOpenIds();
    streak_ = config->getStreakWinCnt();
    deadline_ = config->getStreakWaitTime();
}

void StreakBarUI::onInitView() {
    BaseView::onInitView();
    refresh();
}

void StreakBarUI::onEnterView() {
    BaseView::onEnterView();
    refresh();
}

void StreakBarUI::refresh() {
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    eng::Node* root = csb->getSubNode("root");
    if (root) root->setVisible(streak_ >= 1);
    const int now = static_cast<int>(gameNow());
    eng::Node* clock = csb->getSubNode("root/clock");
    // refresh runs on init, on entering and from tick; dropping the old schedule first keeps a
    // single clock running and leaves none once the deadline has passed.
    unschedule(kTickKey);
    if (clock) {
        clock->setVisible(now < deadline_);
        if (now < deadline_) {
            // Writes the text at once instead of leaving the layout's text until the first
            // scheduled call.
            tick(0.f);
            schedule([this](float dt) { tick(dt); }, 1.f / 60.f, kTickKey);
        }
    }
    if (eng::Node* props = csb->getSubNode("root/props")) {
        const auto& children = props->getChildren();
        const float n = static_cast<float>(openIds_.size());
        for (size_t i = 0; i < children.size(); ++i) {
            eng::Node* child = children[i];
            if (i >= openIds_.size()) {
                child->setVisible(false);
                continue;
            }
            child->setVisible(true);
            // Centres the row on x = 0: three boosters stand at -80, 0 and 80, two at -40 and 40.
            child->setPositionX((static_cast<float>(i) - (n - 1.f) / 2.f) * kPropSpacing);
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child))
                if (auto* frame =
                        get_sprite_frame("res/dialog/nextlevel/img/streak/v1/bonusprop%d.png", openIds_[i]))
                    sprite->setSpriteFrame(frame);
        }
    }
    if (auto* title = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/title"))) {
        title->setString(localNumberText("winstreak_number", streak_));
    }
}

void StreakBarUI::tick(float) {
    const int remain = deadline_ - static_cast<int>(gameNow());
    CsbNode* csb = getCsbNode();
    auto* txt = csb ? dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/clock/txt")) : nullptr;
    if (remain < 1) {
        // The strip only shows the window's end; the decay itself is the streak's own.
        unschedule(kTickKey);
        // At less than one second the deadline is reached, so this refresh hides the clock and
        // does not schedule tick again.
        refresh();
        return;
    }
    if (txt) txt->setString(streakClockText(remain));
}
