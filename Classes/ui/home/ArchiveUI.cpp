/*
 * Builds the button's view from its layout, starts the layout's animation once the base class has
 * set the view up, and opens a new SyncDataDialog on a tap.
 */
#include "ui/home/ArchiveUI.h"

#include "engine/ui/Widget.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/SyncDataDialog.h"

ArchiveUI* ArchiveUI::create() {
    return eng::createAutoreleased<ArchiveUI>();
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
    // Only the name's first three letters count, so "btn_a" passes and "icon" does not.
    if (!button || button->getName().compare(0, 3, "btn") != 0) return;
    showDialog(SyncDataDialog::create());
}
