/*
 * Holds an editable line of text and shows it through a single label. Input arrives through the
 * IME calls (insertText, deleteBackward, setEditingText) and through a keyboard listener, and both
 * act only while attached_ is set. refreshLabel works out what the label displays from the text,
 * the composition, the placeholder and the cursor. Attaching saves the current text for Escape;
 * every way of detaching meets in didDetachWithIME, which clears attached_ before telling the
 * listener.
 */
#include "engine/ui/TextField.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/ui/IMEDispatcher.h"

namespace eng {
namespace ui {

namespace {

// The number of UTF-8 characters of a string.
size_t utf8Length(const std::string& s) {
    size_t n = 0;
    // A UTF-8 continuation byte has the top bits 10, so counting the other bytes counts
    // characters: "é" is C3 A9 and adds one.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first `count` characters.
std::string utf8Prefix(const std::string& s, size_t count) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // The cut falls on the first byte of the character after the last one kept, so no
            // character is split. With "aéb" and a count of 2 it happens at byte 3 and returns
            // "aé".
            if (chars == count) return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

}  // namespace

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    // create() has run init, so label_ exists before the font setters, which use it without a null
    // check.
    TextField* field = create();
    if (!field) return nullptr;
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    field->setPlaceHolder(placeholder);
    return field;
}

bool TextField::init() {
    // Made before Widget::init, because that call sizes the widget through getVirtualRendererSize,
    // which reads this label.
    label_ = Label::create();
    if (!label_) return false;
    label_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addRenderer(label_);
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    refreshLabel();
    return true;
}

TextField::~TextField() {
    // The dispatcher was given this object by attachWithIME, so the field withdraws before its
    // memory goes.
    IMEDispatcher::getInstance()->detach(this);
    if (keyboard_) {
        if (keyboard_->isRegistered())
            Director::getInstance()->getEventDispatcher()->removeEventListener(keyboard_);
        keyboard_->release();
    }
}

std::string TextField::getDescription() const {
    return describe("TextField");
}

Size TextField::getVirtualRendererSize() const {
    return label_ ? label_->getContentSize() : Size();
}

void TextField::ensureKeyboardListener() {
    if (!keyboard_) {
        keyboard_ = EventListenerKeyboard::create();
        // This reference keeps the listener alive while it is unregistered; the destructor gives
        // it back.
        keyboard_->retain();
        keyboard_->onKeyPressed = [this](EventKeyboard::KeyCode key, Event*) {
            if (!attached_) return;
            if (key == EventKeyboard::KeyCode::KEY_BACKSPACE) {
                deleteBackward();
            } else if (key == EventKeyboard::KeyCode::KEY_ENTER ||
                       key == EventKeyboard::KeyCode::KEY_KP_ENTER) {
                detachWithIME();
            } else if (key == EventKeyboard::KeyCode::KEY_ESCAPE) {
                // The edit is dropped: the field ends with the text it had before.
                editing_.clear();
                // The label is refreshed by the detach that follows. The listener hears
                // DETACH_WITH_IME only, with no event for the text put back.
                text_ = textAtAttach_;
                detachWithIME();
            }
        };
    }
    // Both onEnter and attachWithIME come through here, so the check keeps a listener already in
    // place from being added twice.
    if (!keyboard_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard_,
                                                                                              this);
}

void TextField::onEnter() {
    Widget::onEnter();
    ensureKeyboardListener();
}

void TextField::onExit() {
    // A field leaving the screen stops taking the keyboard.
    if (attached_) detachWithIME();
    Widget::onExit();
}

void TextField::refreshLabel() {
    if (!label_) return;
    const bool empty = text_.empty();
    const bool composing = attached_ && !editing_.empty();
    std::string shown = empty && !composing ? placeholder_ : text_ + (attached_ ? editing_ : std::string());
    // An enabled cursor replaces the placeholder even when the text is empty. Text "ab",
    // composition "c" and cursor '|' show as "abc|".
    if (attached_ && cursorEnabled_) shown = text_ + editing_ + cursorChar_;
    label_->setString(shown);
    label_->setTextColor(empty && !composing && !(attached_ && cursorEnabled_) ? placeholderColor_
                                                                               : textColor_);
    // The Node version is called directly so that customSize_ keeps the size the caller asked for.
    if (ignoreSize_) Node::setContentSize(label_->getContentSize());
    onSizeChanged();
}

void TextField::onSizeChanged() {
    if (label_) label_->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void TextField::setString(const std::string& text) {
    // With the limit on, a maximum of 0 empties the text. No event is sent for text set from code.
    text_ = maxLengthEnabled_ && maxLength_ >= 0 ? utf8Prefix(text, static_cast<size_t>(maxLength_)) : text;
    refreshLabel();
}

size_t TextField::getStringLength() const {
    return utf8Length(text_);
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refreshLabel();
}

void TextField::setFontSize(float size) {
    label_->setSystemFontSize(size);
    refreshLabel();
}

float TextField::getFontSize() const {
    return label_->getSystemFontSize();
}

void TextField::setFontName(const std::string& name) {
    label_->setSystemFontName(name);
    refreshLabel();
}

const std::string& TextField::getFontName() const {
    return label_->getSystemFontName();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    maxLengthEnabled_ = enabled;
    // Setting the text to itself applies the new limit at once, so text that is too long is cut
    // here and not at the next key.
    setString(text_);
}

void TextField::setMaxLength(int length) {
    maxLength_ = length;
    setString(text_);
}

void TextField::setCursorEnabled(bool enabled) {
    cursorEnabled_ = enabled;
    refreshLabel();
}

void TextField::setCursorChar(char cursor) {
    cursorChar_ = cursor;
    refreshLabel();
}

void TextField::attachWithIME() {
    if (attached_) return;
    ensureKeyboardListener();
    IMEDispatcher::getInstance()->attach(this);
    attached_ = true;
    // The snapshot is taken on each attach, so Escape undoes only the current session.
    textAtAttach_ = text_;
    editing_.clear();
    refreshLabel();
    dispatch(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!attached_) return;
    IMEDispatcher::getInstance()->detach(this);
    // If the dispatcher has already called didDetachWithIME by now, its attached_ check makes this
    // second call do nothing, and the event goes out once.
    didDetachWithIME();
}

void TextField::didDetachWithIME() {
    if (!attached_) return;
    attached_ = false;
    editing_.clear();
    refreshLabel();
    dispatch(EventType::DETACH_WITH_IME);
}

void TextField::setEditingText(const std::string& utf8) {
    if (!attached_ || utf8 == editing_) return;
    editing_ = utf8;
    refreshLabel();
}

void TextField::insertText(const std::string& utf8) {
    if (!attached_) return;
    std::string add = utf8;
    const size_t newline = add.find('\n');
    const bool ends = newline != std::string::npos;
    // Only the part before the first newline is kept: "ab\ncd" adds "ab" and then ends the
    // editing.
    if (ends) add.erase(newline);
    if (maxLengthEnabled_) {
        const size_t have = utf8Length(text_);
        // Comparing before subtracting keeps the unsigned result from wrapping when the text
        // already fills the limit. With a maximum of 5 and 3 characters present, room is 2 and
        // "wxyz" becomes "wx".
        const size_t room = maxLength_ > static_cast<int>(have) ? static_cast<size_t>(maxLength_) - have : 0;
        add = utf8Prefix(add, room);
    }
    // The INSERT_TEXT listener may drop the last reference to the field, and detachWithIME can
    // still follow.
    retain();
    // The composition ends in the text it was composing.
    editing_.clear();
    if (!add.empty()) {
        text_ += add;
        refreshLabel();
        dispatch(EventType::INSERT_TEXT);
    }
    if (ends) detachWithIME();
    release();
}

void TextField::deleteBackward() {
    if (!attached_ || text_.empty()) return;
    // Starts at the last byte and steps back over continuation bytes to the start of the
    // character: for "aé" cut goes from 2 to 1, leaving "a".
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
    refreshLabel();
    dispatch(EventType::DELETE_BACKWARD);
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    const bool claimed = Widget::onTouchBegan(touch, event);
    // A touch that starts anywhere else ends the editing.
    if (!claimed && attached_) detachWithIME();
    return claimed;
}

void TextField::releaseUpEvent() {
    // The base call runs the touch and click listeners, which may release the field before it
    // attaches.
    retain();
    Widget::releaseUpEvent();
    attachWithIME();
    release();
}

void TextField::addEventListener(const ccTextFieldCallback& callback) {
    callback_ = callback;
}

void TextField::dispatch(EventType type) {
    if (!callback_) return;
    // Calling a copy lets the listener replace callback_ without destroying the function that is
    // running.
    auto callback = callback_;
    retain();
    try {
        callback(this, type);
    } catch (const std::exception& e) {
        log("TextField %s: listener threw: %s", getName().c_str(), e.what());
    } catch (...) {
        log("TextField %s: listener threw", getName().c_str());
    }
    release();
}

Widget* TextField::createCloneInstance() const {
    return TextField::create();
}

void TextField::copySpecialProperties(const Widget* model) {
    auto* field = dynamic_cast<const TextField*>(model);
    if (!field) return;
    label_->setSystemFontName(field->getFontName());
    label_->setSystemFontSize(field->getFontSize());
    textColor_ = field->textColor_;
    placeholderColor_ = field->placeholderColor_;
    placeholder_ = field->placeholder_;
    maxLengthEnabled_ = field->maxLengthEnabled_;
    maxLength_ = field->maxLength_;
    cursorEnabled_ = field->cursorEnabled_;
    cursorChar_ = field->cursorChar_;
    callback_ = field->callback_;
    // Comes last so that the copied limit applies and one refresh shows all the values above. The
    // attached state is not copied.
    setString(field->text_);
}

}  // namespace ui
}  // namespace eng
