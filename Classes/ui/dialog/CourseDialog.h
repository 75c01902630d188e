#pragma once

#include <functional>
#include <string>

#include "ui/base/BaseDialog.h"

// The in-level tutorial card "res/dialog/Course/ui/<name>.csb"; its "btn" runs `callback`, then
// the card closes.
class CourseDialog : public BaseDialog {
public:
    static CourseDialog* create(const std::string& courseName);  // null for an empty name
    CourseDialog();

    void onBtnClicked(eng::ui::Widget* button) override;

    std::function<void()> callback;
};
