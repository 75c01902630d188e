#include "ui/dialog/CourseDialog.h"

#include "engine/ui/Widget.h"

CourseDialog* CourseDialog::create(const std::string& courseName) {
    if (courseName.empty()) return nullptr;
    auto* dialog = new CourseDialog();
    dialog->csbPath = "res/dialog/Course/ui/" + courseName + ".csb";
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

CourseDialog::CourseDialog() {
    setClassName("CourseDialog");
}

void CourseDialog::onBtnClicked(eng::ui::Widget* button) {
    if (button && button->getName() == "btn") {
        if (callback) callback();
        close();
        return;
    }
    BaseDialog::onBtnClicked(button);
}
