#include "ui/home/ArchiveUI.h"

#include "engine/ui/Widget.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/SyncDataDialog.h"

ArchiveUI* ArchiveUI::create() {
    auto* view = new ArchiveUI();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ArchiveUI::ArchiveUI() {
    setClassName("ArchiveUI");
    csbPath = "res/home/ui/ArchiveUI.csb";
}

void ArchiveUI::onInitView() {
    BaseView::onInitView();
    if (CsbNode* layout = getCsbNode()) layout->play(0, true);
}

void ArchiveUI::onBtnClicked(eng::ui::Widget* button) {
    if (!button || button->getName().compare(0, 3, "btn") != 0) return;
    showDialog(SyncDataDialog::create());
}
