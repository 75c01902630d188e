/*
 * Keeps a table from dialog kind to the sprite sheets and pictures that kind uses, and drops them
 * some time after a dialog of the kind goes away. The constructor fills the table and the other
 * methods only read it. addReleaseCallBack hangs a callback on the dialog; when it fires with the
 * kind, scheduleUnload queues a delayed action on the running scene, which looks the kind up again
 * and deletes its entries through ResMgr.
 */
#include "ui/base/DialogResMgr.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Singleton.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "ui/base/BaseDialog.h"
#include "ui/base/GameHub.h"
#include "utils/ResMgr.h"

DialogResMgr* DialogResMgr::getInstance() {
    return eng::Singleton<DialogResMgr>::get();
}

DialogResMgr::DialogResMgr() {
    const int sheet = ResInfo::kSheet, picture = ResInfo::kPicture;
    table_[GAME_DIALOG_NONE] = {};
    table_[GAME_DIALOG_NEXT_LEVEL] = {};
    table_[GAME_DIALOG_DAILY_BONUS] = {};
    table_[GAME_DIALOG_SPIN] = {};
    table_[GAME_DIALOG_DAILY_TASKS] = {{sheet, "res/dialog/DailyTasks/plist/DailyTasks"}};
    table_[GAME_DIALOG_STAR_BOX] = {{sheet, "res/home/plist/dialog_starbox"},
                                    {picture, "res/home/img/starsbox/starsbox1.png"},
                                    {picture, "res/home/img/starsbox/starsbox2.png"},
                                    {picture, "res/home/img/starsbox/starsbox3.png"},
                                    {picture, "res/home/img/starsbox/starsbox4.png"}};
    table_[GAME_DIALOG_SETTING] = {{sheet, "res/home/plist/setting"}};
    table_[GAME_DIALOG_RATE] = {{sheet, "res/home/plist/rate"}};
    table_[GAME_DIALOG_SHOP] = {{sheet, "res/common/plist/shop"}};
    table_[GAME_DIALOG_SYNC_DATA] = {{sheet, "res/dialog/SyncData/plist/SyncData"}};
    table_[GAME_DIALOG_STREAK] = {{sheet, "res/dialog/streak/plist/streak"}};
    table_[GAME_DIALOG_PROP] = {{sheet, "res/game/plist/dialog_prop"}};
}

// The pointer leads into the table itself, so callers must not free it. Null means the kind has no
// entry (9, for example), while an empty list means a known kind with nothing to unload; callers
// have to allow for both.
const std::vector<ResInfo>* DialogResMgr::resourcesOf(GameDialogType type) const {
    auto it = table_.find(type);
    return it == table_.end() ? nullptr : &it->second;
}

void DialogResMgr::addReleaseCallBack(BaseDialog* dialog) {
    if (!dialog || dialog->getDialogType() == GAME_DIALOG_NONE) return;
    const std::vector<ResInfo>* list = resourcesOf(dialog->getDialogType());
    if (!list || list->empty()) return;
    // The callback captures nothing and gets the kind as its argument, so it does not need the
    // dialog to exist any more when it runs.
    dialog->setReleaseCallBack(
        [](GameDialogType type) { DialogResMgr::getInstance()->scheduleUnload(type); });
}

void DialogResMgr::scheduleUnload(GameDialogType type) const {
    // The delay is an action of the running scene, so with no scene nothing is queued and the
    // resources stay loaded.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // The stack is searched when the action runs, not when it is queued, so a dialog of the same
    // kind opened during the delay also keeps the resources.
    auto unload = [type] {
        // Kinds 5, 6 and 12 cover two dialogs each: a sibling still open keeps the sheets it shows.
        for (BaseDialog* open : GameHub::get()->getDialogStack())
            if (open->getDialogType() == type) return;
        const std::vector<ResInfo>* list = DialogResMgr::getInstance()->resourcesOf(type);
        if (!list) return;
        for (const ResInfo& info : *list) {
            if (info.kind == ResInfo::kPicture)
                ResMgr::getInstance()->delImageRes(info.path);
            else if (info.kind == ResInfo::kSheet)
                ResMgr::getInstance()->delPlistRes(info.path);
        }
    };
    scene->runAction(
        eng::Sequence::create(eng::DelayTime::create(0.01f), eng::CallFunc::create(unload), nullptr));
}
