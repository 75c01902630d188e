#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

// The editor's small question box over the running scene: a title, a text and a yes and a no
// button; either closes it. With one button it is the editor's message box (OK).
class ConfirmView : public eng::Node {
public:
    static ConfirmView* create();
    static constexpr int kZOrder = 10000;
    static constexpr const char* kCsbPath = "res/edit/ui/ConfirmView.csb";
    static constexpr const char* kNodeName = "ConfirmView";

    virtual const std::string& getConfirmTitle() const { return title_; }
    virtual void setConfirmTitle(const std::string& t) { title_ = t; }
    virtual const std::string& getConfirmContent() const { return content_; }
    virtual void setConfirmContent(const std::string& c) { content_ = c; }
    void setSingleButton(bool single) { single_ = single; }

    std::function<void()> yesCallback;
    std::function<void()> noCallback;

    void onEnter() override;
    void answer(bool yes);  // what a press of "btnYes" or "btnNo" does

private:
    ConfirmView() = default;
    std::string title_;
    std::string content_;
    bool single_ = false;
    bool built_ = false;
};
