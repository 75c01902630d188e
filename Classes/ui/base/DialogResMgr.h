#pragma once

#include <map>
#include <vector>

#include "engine/base/Singleton.h"
#include "ui/base/GameDialogType.h"
#include "ui/base/ResInfo.h"

class BaseDialog;

// The resources of each dialog kind, unloaded 0.01 s after a dialog of that kind is destroyed, so
// a dialog's sheets do not stay in the texture cache for the rest of the run.
class DialogResMgr {
public:
    static DialogResMgr* getInstance();

    // Gives the dialog the release callback of its kind; nothing for kind 0 or a kind with nothing
    // to unload.
    void addReleaseCallBack(BaseDialog* dialog);

    const std::vector<ResInfo>* resourcesOf(GameDialogType type) const;

    // The unload of a kind, run by the running scene 0.01 s from now. While another open dialog of
    // the same kind still shows these resources, they are kept.
    void scheduleUnload(GameDialogType type) const;

private:
    friend class eng::Singleton<DialogResMgr>;
    DialogResMgr();

    std::map<GameDialogType, std::vector<ResInfo>> table_;
};
