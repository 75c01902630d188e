/*
 * Opens the level editor inside the test application and gives a test short ways to paint cells,
 * read them back and look at what is on screen. SetUp finds the single EditView under the edit
 * root and keeps a borrowed pointer to it, through which the four editor areas are reached. Those
 * accessors therefore work only between SetUp and TearDown.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "data/LevelDataMgr.h"
#include "editor/ConfirmView.h"
#include "editor/EditView.h"
#include "editor/EditorUtils.h"
#include "editor/LevelAreaModule.h"
#include "editor/MapAreaModule.h"
#include "editor/NextKindAreaModule.h"
#include "editor/SelectAreaModule.h"
#include "engine/platform/Random.h"
#include "engine/scene/Label.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "game/balls/BaseBall.h"
#include "utils/Global_Func.h"

// The editor as F10 opens it, on 25 levels, after its delayed first load.
class EditorFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        loadCommonSheet();
        LevelDataMgr::getInstance(true)->setLevelCount(25);
        // No level is read at the start: the grid starts empty (a test may ask for the first load).
        QZUserDefault::getInstance()->setIntegerForKey("sel_level_id", firstLevel_);
        mgr()->joinEdit(nullptr);
        auto& kids = mgr()->getEditRootNode()->getChildren();
        ASSERT_EQ(kids.size(), 1u);
        view_ = dynamic_cast<EditView*>(kids[0]);
        ASSERT_NE(view_, nullptr);
        stepFrames(5);  // the panel's delayed first load
    }
    void TearDown() override {
        // The view hangs in the scene, so the borrowed pointer is dropped before the base takes
        // the scene apart.
        view_ = nullptr;
        AppFixture::TearDown();
    }

    EditView* view() const { return view_; }
    MapAreaModule* map() const { return view_->getMapArea(); }
    NextKindAreaModule* strip() const { return view_->getNextKindArea(); }
    LevelAreaModule* panel() const { return view_->getLevelArea(); }
    SelectAreaModule* palette() const { return view_->getSelectArea(); }

    void paint(_Pos p, int kind) { map()->updateBallState(p, map()->cellPosition(p), kind); }
    // An empty cell still has a ball object, of type 0; -1 means there is no ball object at that
    // place.
    int typeAt(_Pos p) const {
        BaseBall* b = map()->ballAt(p);
        return b ? b->getKindType() : -1;
    }
    // cellPosition is in the scroll container's space, so the conversion takes the current scroll
    // offset into account.
    eng::Vec2 cellOnScreen(_Pos p) const {
        return map()->getScrollView()->getInnerContainer()->convertToWorldSpace(map()->cellPosition(p));
    }
    // The toast on screen (taken away, so the next one can show), or "".
    std::string takeToast() {
        eng::Node* toast = gameScene()->getChildByName(kToastNodeName);
        if (!toast) return "";
        std::string text;
        for (eng::Node* child : toast->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child)) text = label->getString();
        toast->removeFromParent();
        return text;
    }
    // Null while no question is up. The lookup is done afresh on each call, so it also shows that
    // an answer closed it.
    ConfirmView* confirm() {
        return dynamic_cast<ConfirmView*>(gameScene()->getChildByName(ConfirmView::kNodeName));
    }
    ConfirmView* messageBox() {
        return dynamic_cast<ConfirmView*>(gameScene()->getChildByName(editor::kMessageBoxName));
    }

    // SetUp writes this to the settings, so another value has to be in place before SetUp runs.
    int firstLevel_ = 0;

private:
    EditView* view_ = nullptr;
};
