#pragma once

#include <functional>
#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/IMEDelegate.h"
#include "engine/ui/Widget.h"

namespace eng {

class EventListenerKeyboard;

namespace ui {

// A one-line text entry: a tap attaches it to the keyboard (the IME dispatcher), typed text is
// appended up to the maximum length, Backspace deletes the last character, and Enter, a tap
// elsewhere or another field taking the keyboard detach it; Escape puts back the text the field
// held when it was attached, then detaches it. The placeholder shows while the text is empty; a
// cursor mark follows the text while attached, when enabled, and an input method's composition
// shows after the text until it is typed.
class TextField : public Widget, public IMEDelegate {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    ENG_UI_CREATE_FUNC(TextField)
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;
    ~TextField() override;

    void setString(const std::string& text);  // cut to the maximum length
    const std::string& getString() const { return text_; }
    size_t getStringLength() const;  // in characters
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color4B& color);
    void setTextColor(const Color4B& color);
    void setFontSize(float size);
    float getFontSize() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const;

    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }
    void setCursorEnabled(bool enabled);
    bool isCursorEnabled() const { return cursorEnabled_; }
    void setCursorChar(char cursor);

    void attachWithIME();
    void detachWithIME();
    bool isAttachedWithIME() const { return attached_; }

    void addEventListener(const ccTextFieldCallback& callback);  // replaces the previous one

    // Keyboard input while attached.
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void didDetachWithIME() override;
    void setEditingText(const std::string& utf8) override;
    const std::string& getEditingText() const { return editing_; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    Label* getLabelRenderer() const { return label_; }
    Node* getVirtualRenderer() override { return label_; }
    Size getVirtualRendererSize() const override;
    std::string getDescription() const override;

protected:
    TextField() = default;
    void onEnter() override;
    void onExit() override;
    void onSizeChanged() override;
    void releaseUpEvent() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void refreshLabel();
    void dispatch(EventType type);
    void ensureKeyboardListener();

    Label* label_ = nullptr;
    EventListenerKeyboard* keyboard_ = nullptr;
    std::string text_;
    std::string textAtAttach_;  // what Escape puts back
    std::string editing_;       // an input method's composition, not yet typed
    std::string placeholder_;
    Color4B textColor_ = Color4B(255, 255, 255, 255);
    Color4B placeholderColor_ = Color4B(127, 127, 127, 255);
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool cursorEnabled_ = false;
    char cursorChar_ = '|';
    bool attached_ = false;
    ccTextFieldCallback callback_;
};

}  // namespace ui
}  // namespace eng
