/*
 * Answers the ad SDK's host methods with simulated ads: a load becomes a ready flag and a native
 * callback after the configured delay, and a show becomes an overlay, a timer and a closing
 * answer. An accepted show runs from beginShow to endShow. Both change showId_, so a timer started
 * for an earlier ad finds another number and does nothing. The banner works apart from this: its
 * methods and a repeating timer call updateBanner, which brings the strip in line with the two
 * banner flags. Delayed answers belong to DesktopServices, not to this object.
 */
#include "host/services/AdService.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "host/services/AdOverlay.h"
#include "host/services/DesktopServices.h"
#include "sdk/HostNatives.h"

namespace host {

namespace {
constexpr const char* kAdSdk = "com/tozu/gamesdk/AdSdk/AdSdk";
constexpr const char* kBannerKey = "host_banner_keeper";
constexpr const char* kBannerFont = "DejaVuSans";
constexpr float kCountdownStep = 0.25f;
}  // namespace

// The registered handlers capture this object, so they must be unregistered before it is
// destroyed; DesktopServices does so in its destructor before it resets the service.
AdService::AdService(DesktopServices& services) : services_(services) {
    auto none = [](const eng::ValueVector&) { return eng::Value(); };
    services.registerMethod(kAdSdk, "initAds", "()V", [this](const eng::ValueVector&) {
        // With an answer other than Yes the game gets no callback and hasInitedAds stays false.
        if (services_.config().adsInit == HostConfig::Answer::Yes) {
            answer([this] {
                initialised_ = true;
                host_native::AdSdk_onAdInitializedNative();
            });
        }
        return eng::Value();
    });
    services.registerMethod(kAdSdk, "hasInitedAds", "()Z",
                            [this](const eng::ValueVector&) { return eng::Value(initialised_); });
    services.registerMethod(kAdSdk, "loadRewardAd", "()V", [this](const eng::ValueVector&) {
        loadReward();
        return eng::Value();
    });
    services.registerMethod(kAdSdk, "isRewardAdLoaded", "()Z",
                            [this](const eng::ValueVector&) { return eng::Value(rewardReady_); });
    services.registerMethod(kAdSdk, "showRewardAd", "()V", [this](const eng::ValueVector&) {
        showReward();
        return eng::Value();
    });
    services.registerMethod(kAdSdk, "loadFullAd", "()V", [this](const eng::ValueVector&) {
        loadInterstitial();
        return eng::Value();
    });
    services.registerMethod(kAdSdk, "isFullAdLoaded", "()Z",
                            [this](const eng::ValueVector&) { return eng::Value(fullReady_); });
    services.registerMethod(kAdSdk, "showFullAd", "()V", [this](const eng::ValueVector&) {
        showInterstitial();
        return eng::Value();
    });
    services.registerMethod(kAdSdk, "loadBannerAd", "()V", [this](const eng::ValueVector&) {
        loadBanner();
        return eng::Value();
    });
    services.registerMethod(kAdSdk, "isBannerLoaded", "()Z",
                            [this](const eng::ValueVector&) { return eng::Value(bannerReady_); });
    services.registerMethod(kAdSdk, "showBannerAd", "(Z)V", [this](const eng::ValueVector& args) {
        // A call without an argument counts as a request to hide the banner.
        bannerVisible_ = !args.empty() && args[0].asBool();
        updateBanner();
        return eng::Value();
    });
    services.registerMethod(kAdSdk, "isBannerAdVisible", "()Z", [this](const eng::ValueVector&) {
        // Asked for and loaded are separate flags, so a show requested before the load has ended
        // takes effect once the banner is ready.
        return eng::Value(bannerVisible_ && bannerReady_);
    });
    services.registerMethod(kAdSdk, "getBannerAdHeight", "()F", [this](const eng::ValueVector&) {
        // The height depends on the load alone: a loaded banner reports it even while hidden.
        return eng::Value(bannerReady_ ? services_.config().bannerHeight : 0.f);
    });
    services.registerMethod(kAdSdk, "setWinWidth", "(I)V", none);
    services.registerMethod(kAdSdk, "setAdmobVolumeEnable", "(Z)V", none);

    // The banner strip follows the game from screen to screen.
    eng::Director::getInstance()->getScheduler()->schedule([this](float) { updateBanner(); }, this, 0.25f,
                                                           false, kBannerKey);
}

AdService::~AdService() {
    // This stops the banner and countdown timers, whose target is this object. Tasks passed to
    // services_.later have the services object as target, and its destructor cancels those first.
    eng::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    removeOverlay();
    if (bannerStrip_) {
        bannerStrip_->removeFromParent();
        bannerStrip_->release();
        bannerStrip_ = nullptr;
    }
}

// The delay makes the callback run from an engine timer and not inside the host call the game is
// still making.
void AdService::answer(std::function<void()> native) {
    services_.later(services_.config().answerDelay, std::move(native));
}

// The ready flag is held by reference until the delayed answer runs, so it must be a member and
// not a local of the caller.
void AdService::load(const HostConfig::AdFormat& format, bool& ready, std::function<void()> loaded,
                     std::function<void()> failed) {
    switch (format.load) {
        case HostConfig::Load::Filled:
            // The flag is set before the callback, so a game that shows the ad from inside the
            // callback finds it ready. The other two outcomes leave the flag as it was: a failed
            // load does not discard an ad that is already loaded.
            answer([&ready, loaded] {
                ready = true;
                loaded();
            });
            break;
        case HostConfig::Load::Failed:
            answer(std::move(failed));
            break;
        case HostConfig::Load::Never:
            break;
    }
}

void AdService::loadReward() {
    load(
        services_.config().reward, rewardReady_, [] { host_native::AdSdk_onRewardAdLoadedNative(); },
        [] { host_native::AdSdk_onRewardAdLoadFailedNative(); });
}

void AdService::loadInterstitial() {
    // A failed interstitial load has no effect in the game; the answer is given all the same.
    load(
        services_.config().interstitial, fullReady_, [] { host_native::AdSdk_onFullAdLoadedNative(); },
        [] { host_native::AdSdk_onFullAdLoadFailedNative(); });
}

void AdService::loadBanner() {
    int code = services_.config().banner.failCode;
    load(
        services_.config().banner, bannerReady_,
        [this] {
            host_native::AdSdk_onBannerAdLoadedNative();
            // A show requested earlier takes effect here at once, without waiting for the next
            // tick of the banner timer.
            updateBanner();
        },
        [code] { host_native::AdSdk_onBannerAdLoadFailedNative(code); });
}

void AdService::showReward() {
    const HostConfig::AdFormat& format = services_.config().reward;
    // A request made while another ad is running, an interstitial included, is refused too, and
    // the loaded ad is kept.
    if (!rewardReady_ || showing_) {
        // Asked to show with nothing loaded: a phone's SDK reports the ad as not watched.
        answer([] { host_native::AdSdk_onRewardAdCanceledNative(); });
        return;
    }
    // Showing uses the ad up; the next show needs a new load.
    rewardReady_ = false;
    beginShow(format, "Rewarded ad", false);
    // This stays empty when the outcome is neither Finished nor Cancelled, and endShow takes an
    // empty function as no answer.
    std::function<void()> native;
    if (format.show == HostConfig::Show::Finished)
        native = [] { host_native::AdSdk_onRewardAdViewedNative(); };
    if (format.show == HostConfig::Show::Cancelled)
        native = [] { host_native::AdSdk_onRewardAdCanceledNative(); };
    // The id must be read after beginShow has raised it. If showId_ was 4, this ad gets 5 and
    // endShow moves it on to 6; an id read too early would be 4 and the timer would never end the
    // ad.
    int id = showId_;
    services_.later(format.seconds, [this, id, native, format] {
        if (id != showId_ || !showing_) return;
        endShow(format, native,
                format.autoReload ? std::function<void()>([this] { loadReward(); }) : nullptr);
    });
}

void AdService::showInterstitial() {
    const HostConfig::AdFormat& format = services_.config().interstitial;
    if (!fullReady_ || showing_) {
        // A refused show is reported with code 1 whatever closeCode the config holds.
        answer([] { host_native::AdSdk_onFullAdClosedNative(1); });
        return;
    }
    fullReady_ = false;
    beginShow(format, "Interstitial ad", true);
    int id = showId_;
    services_.later(format.seconds, [this, id] {
        // The timer and the close button both lead to closeInterstitial. The first to come clears
        // showing_ and changes the id, so the other has no effect.
        if (id == showId_ && showing_) closeInterstitial();
    });
}

void AdService::closeInterstitial() {
    if (!showing_) return;
    const HostConfig::AdFormat& format = services_.config().interstitial;
    int code = format.closeCode;
    std::function<void()> native;
    // An interstitial is answered for Finished only; with another outcome it ends without a
    // callback.
    if (format.show == HostConfig::Show::Finished)
        native = [code] { host_native::AdSdk_onFullAdClosedNative(code); };
    endShow(format, native,
            format.autoReload ? std::function<void()>([this] { loadInterstitial(); }) : nullptr);
}

void AdService::beginShow(const HostConfig::AdFormat& format, const char* title, bool closeButton) {
    showing_ = true;
    ++showId_;
    eng::log("host: showing a stand-in %s for %.1f s", title, format.seconds);
    // Without a running scene there is no overlay, but the ad still counts as showing and its
    // timer ends it as usual.
    if (auto* scene = eng::Director::getInstance()->getRunningScene()) {
        overlay_ = AdOverlay::create(title, format.seconds, closeButton, [this] { closeInterstitial(); });
        if (overlay_) {
            // This reference keeps the pointer valid even if the scene drops its children before
            // the ad ends; removeOverlay gives it back.
            overlay_->retain();
            scene->addChild(overlay_, AdOverlay::kZOrder);
            // The remaining time sits behind a shared pointer so that each tick, and each copy of
            // the function, works on one value. From 5 s, ticks of 0.25 s give 4.75, then 4.5.
            auto left = std::make_shared<float>(format.seconds);
            int id = showId_;
            eng::Director::getInstance()->getScheduler()->schedule(
                [this, left, id](float dt) {
                    *left -= dt;
                    if (overlay_ && id == showId_) overlay_->setSecondsLeft(*left);
                },
                this, kCountdownStep, false, "host_ad_countdown");
        }
    }
    if (format.background != HostConfig::Background::None) {
        // A phone's ad covers the app with its own screen, which sends the game to the background.
        int id = showId_;
        services_.later(services_.config().answerDelay, [this, id] {
            // An ad that ends before this delay has passed never sends the game away, and endShow
            // then has nothing to bring back.
            if (id == showId_ && showing_) services_.enterBackground();
        });
    }
}

void AdService::endShow(const HostConfig::AdFormat& format, std::function<void()> native,
                        std::function<void()> reload) {
    // The state is cleared before the native callback runs, so a game that asks for the next ad
    // from inside it is not refused.
    showing_ = false;
    ++showId_;
    eng::Director::getInstance()->getScheduler()->unschedule("host_ad_countdown", this);
    removeOverlay();
    float delay = services_.config().answerDelay;
    bool wentAway = services_.inBackground();
    if (!native) {
        eng::log("host: the stand-in ad ends without an answer");
        if (wentAway) services_.later(delay, [this] { services_.enterForeground(); });
    } else if (wentAway && format.background == HostConfig::Background::AnswerAfterReturn) {
        // With a delay of 0.1 s the game returns after 0.1 s, hears the answer at 0.2 s and any
        // reload starts at 0.3 s.
        services_.later(delay, [this] { services_.enterForeground(); });
        services_.later(2 * delay, native);
    } else if (wentAway) {
        // Here the game hears the answer while still in the background and returns one delay
        // later.
        native();
        services_.later(delay, [this] { services_.enterForeground(); });
    } else {
        native();
    }
    if (reload) services_.later(3 * delay, reload);
}

void AdService::removeOverlay() {
    // Both endShow and the destructor call this, so a missing overlay is normal.
    if (!overlay_) return;
    overlay_->removeFromParent();
    overlay_->release();
    overlay_ = nullptr;
}

void AdService::updateBanner() {
    bool show = bannerVisible_ && bannerReady_;
    auto* scene = eng::Director::getInstance()->getRunningScene();
    if (!show || !scene) {
        // The strip is only hidden, so the next show reuses it with its children.
        if (bannerStrip_) bannerStrip_->setVisible(false);
        return;
    }
    auto* director = eng::Director::getInstance();
    // The configured height is divided by the vertical scale: 100 at a scale of 2 gives 50. A
    // scale of zero or less counts as 1, which avoids dividing by zero.
    float scaleY = director->getScaleY() > 0 ? director->getScaleY() : 1.f;
    float height = services_.config().bannerHeight / scaleY;
    eng::Size visible = director->getVisibleSize();
    if (!bannerStrip_) {
        // A plain ad slot, as a network's test banner looks: a light strip under a thin rule, an
        // "Ad" tag and a caption, so nobody takes it for part of the game.
        bannerStrip_ = eng::LayerColor::create(eng::Color4B(238, 240, 244, 255), visible.width, height);
        if (!bannerStrip_) return;
        // The strip outlives each scene it is shown in; without this reference, leaving a parent
        // could destroy it.
        bannerStrip_->retain();
        if (auto* rule = eng::LayerColor::create(eng::Color4B(150, 156, 168, 255), visible.width, 3.f)) {
            // Only the strip is kept as a member; its children are found again by name when the
            // layout is updated.
            rule->setName("rule");
            bannerStrip_->addChild(rule);
        }
        if (auto* tag = eng::LayerColor::create(eng::Color4B(250, 190, 40, 255), 52.f, 30.f)) {
            tag->setName("tag");
            if (auto* text = eng::Label::createWithSystemFont("Ad", kBannerFont, 22.f)) {
                text->setTextColor(eng::Color4B(30, 30, 30, 255));
                text->setPosition(26.f, 15.f);
                tag->addChild(text);
            }
            bannerStrip_->addChild(tag);
        }
        if (auto* caption = eng::Label::createWithSystemFont("Test banner", kBannerFont, 30.f)) {
            caption->setName("caption");
            caption->setTextColor(eng::Color4B(70, 76, 90, 255));
            bannerStrip_->addChild(caption);
        }
    }
    // The layout is done on each call, so a change in the visible size or scale reaches an
    // existing strip.
    bannerStrip_->changeWidthAndHeight(visible.width, height);
    if (auto* rule = dynamic_cast<eng::LayerColor*>(bannerStrip_->getChildByName("rule"))) {
        rule->changeWidthAndHeight(visible.width, 3.f);
        rule->setPosition(0.f, height - 3.f);
    }
    // At a height of 100 the tag starts at 58 and, being 30 high, ends at 88: 12 below the top,
    // like the gap at its left.
    if (eng::Node* tag = bannerStrip_->getChildByName("tag")) tag->setPosition(12.f, height - 42.f);
    if (eng::Node* caption = bannerStrip_->getChildByName("caption"))
        caption->setPosition(visible.width / 2.f, height / 2.f);
    bannerStrip_->setPosition(director->getVisibleOrigin());
    bannerStrip_->setVisible(true);
    // The strip moves only when the running scene has changed. Its order is one below the overlay,
    // so a full-screen ad covers it.
    if (bannerStrip_->getParent() != scene) {
        bannerStrip_->removeFromParent();
        scene->addChild(bannerStrip_, AdOverlay::kZOrder - 1);
    }
}

}  // namespace host
