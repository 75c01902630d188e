#include "ui/dialog/LangaugeDialog.h"

#include "engine/base/Ref.h"

LangaugeDialog* LangaugeDialog::create() {
    auto* view = new LangaugeDialog();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

LangaugeDialog::LangaugeDialog() {
    setClassName("LangaugeDialog");
    csbPath = "res/dialog/language/ui/LangaugeDialog.csb";
}
