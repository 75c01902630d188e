#include "editor/EditView.h"

#include "data/QZUserDefault.h"
#include "engine/base/Ref.h"

EditView* EditView::create() {
    auto* view = new EditView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

EditView::EditView() {
    setClassName("EditView");
    csbPath = "res/edit/ui/EditView.csb";
    selLevelId_ = QZUserDefault::getInstance()->getIntegerForKey("sel_level_id", 1);
    challengeMode_ = QZUserDefault::getInstance()->getBoolForKey("mChallengeMode", false);
}
