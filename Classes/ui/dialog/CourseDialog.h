#pragma once

#include <functional>
#include <string>

#include "ui/base/BaseDialog.h"

// The in-level tutorial card of a course: its looping animation
// "res/dialog/Course/ui/<name>.csb", a tip and a play button that runs `callback` once and closes
// the card. The back key does not close it.
class CourseDialog : public BaseDialog {
public:
    static CourseDialog* create(const std::string& courseName);  // null for an empty name
    explicit CourseDialog(const std::string& courseName = "");

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override {}
    void onExitView() override {}
    void onBtnClicked(eng::ui::Widget* button) override;
    void onClickClose() override {}  // only the play button leaves the card

    const std::string& getCourseName() const { return courseName_; }

    std::function<void()> callback;

    static constexpr const char* kCardPath = "res/dialog/Course/ui/CourseDialog.csb";

private:
    std::string courseName_;
    bool played_ = false;
};
