#pragma once

#include "ui/base/BaseView.h"

// The level editor screen; it reads the level and mode the editor last worked on.
class EditView : public BaseView {
public:
    static EditView* create();
    EditView();

    int getSelLevelId() const { return selLevelId_; }
    bool getChallengeMode() const { return challengeMode_; }

private:
    int selLevelId_ = 1;
    bool challengeMode_ = false;
};
