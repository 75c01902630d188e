#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace eng {
class Label;
}

namespace host {

// The stand-in ad drawn over the game: a full-screen panel with the ad's kind and the seconds
// left, and for interstitials a close button. It takes every touch while it is up.
class AdOverlay : public eng::Node {
public:
    static AdOverlay* create(const std::string& title, float seconds, bool closeButton,
                             std::function<void()> onClose);
    using eng::Node::init;
    bool init(const std::string& title, float seconds, bool closeButton, std::function<void()> onClose);

    bool hasCloseButton() const { return closeButton_ != nullptr; }
    eng::Rect closeButtonRect() const;  // in design units; empty without a close button
    void setSecondsLeft(float seconds);

    static constexpr int kZOrder = 1000000;

private:
    eng::Node* closeButton_ = nullptr;
    eng::Label* countdown_ = nullptr;
    std::function<void()> onClose_;
};

}  // namespace host
