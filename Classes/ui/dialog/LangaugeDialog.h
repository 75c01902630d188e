#pragma once

#include "ui/base/BaseDialog.h"

// The language dialog; a tap on a language switches the interface to it.
class LangaugeDialog : public BaseDialog {
public:
    static LangaugeDialog* create();
    LangaugeDialog();
};
