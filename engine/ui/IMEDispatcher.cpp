/*
 * Routes text input to a single attached delegate and tells the host's switch when that delegate
 * changes, with attached_ deciding where the three dispatch calls go.
 */
#include "engine/ui/IMEDispatcher.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/ui/IMEDelegate.h"

namespace eng {
namespace ui {

IMEDispatcher* IMEDispatcher::getInstance() {
    return Singleton<IMEDispatcher>::get();
}

void IMEDispatcher::dispatchInsertText(const std::string& utf8) {
    if (attached_ && !utf8.empty()) attached_->insertText(utf8);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (attached_) attached_->deleteBackward();
}

void IMEDispatcher::dispatchEditingText(const std::string& utf8) {
    if (attached_) attached_->setEditingText(utf8);
}

void IMEDispatcher::attach(IMEDelegate* delegate) {
    if (attached_ == delegate) return;
    IMEDelegate* previous = attached_;
    // The new delegate is stored before the old one is told, so a detach(previous) made from
    // inside didDetachWithIME no longer matches and leaves text input on.
    attached_ = delegate;
    if (previous) previous->didDetachWithIME();
    if (switch_ && delegate) {
        try {
            switch_(true);
        } catch (...) {
            log("IMEDispatcher: text-input switch threw");
        }
    }
}

void IMEDispatcher::detach(IMEDelegate* delegate) {
    if (!delegate || attached_ != delegate) return;
    attached_ = nullptr;
    if (switch_) {
        // attached_ is already cleared here, so an exception from the host's switch is logged and
        // the detach still stands.
        try {
            switch_(false);
        } catch (...) {
            log("IMEDispatcher: text-input switch threw");
        }
    }
}

}  // namespace ui
}  // namespace eng
