/*
 * Shows one of three sprites according to the press state, with an optional label on top. Picture
 * loads and the nine-slice switch end in refreshState, which sets the size, lays everything out
 * and then calls the handler for the current state. Layout fits the sprites without zoom and the
 * handlers apply it, so layout has to come first. The label is made only when a title setter needs
 * it, so code that touches title_ must allow for null.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/WidgetPicture.h"

namespace eng {
namespace ui {

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    normal_ = WidgetPicture::make("", TextureResType::LOCAL, false, Rect());
    pressed_ = WidgetPicture::make("", TextureResType::LOCAL, false, Rect());
    disabled_ = WidgetPicture::make("", TextureResType::LOCAL, false, Rect());
    // All three are checked before any is added, because the layout code tests only normal_ and
    // then uses all of them.
    if (!normal_ || !pressed_ || !disabled_) return false;
    addRenderer(normal_, 0);
    addRenderer(pressed_, 1);
    addRenderer(disabled_, 2);
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

std::string Button::getDescription() const {
    return describe("Button");
}

Node* Button::getVirtualRenderer() {
    if (!isBright()) return disabled_;
    // Without a pressed picture a press still shows normal_, so that is the sprite returned.
    return isHighlighted() && pressedPicture_.loaded() ? pressed_ : normal_;
}

// Pressed and disabled pictures have no say, so the size does not jump between states.
Size Button::getVirtualRendererSize() const {
    Size size = WidgetPicture::naturalSize(normal_);
    if (!normalPicture_.loaded() && title_) size = title_->getContentSize();  // a title-only button
    return size;
}

// Plain and nine-slice pictures are different sprites, so switching means making a new one. It
// takes over the old z order, but position, scale and visibility are left to the caller's
// refreshState. The caller must store the result in place of the old pointer.
Sprite* Button::rebuild(Sprite* old, const Picture& picture) {
    const int z = old ? old->getLocalZOrder() : 0;
    removeRenderer(old);
    Sprite* made = WidgetPicture::make(picture.name, picture.type, scale9_, capInsets_);
    addRenderer(made, 0);
    made->setLocalZOrder(z);
    return made;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    // An empty name keeps the current picture, which lets loadTextures take "" for forms that are
    // not wanted.
    if (name.empty()) return;
    normalPicture_ = {name, type};
    WidgetPicture::load(normal_, name, type);
    refreshState();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    pressedPicture_ = {name, type};
    WidgetPicture::load(pressed_, name, type);
    refreshState();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    disabledPicture_ = {name, type};
    WidgetPicture::load(disabled_, name, type);
    refreshState();
}

void Button::setScale9Enabled(bool enabled) {
    if (scale9_ == enabled) return;
    scale9_ = enabled;
    normal_ = rebuild(normal_, normalPicture_);
    pressed_ = rebuild(pressed_, pressedPicture_);
    disabled_ = rebuild(disabled_, disabledPicture_);
    if (scale9_ && ignoreSize_) {
        // A nine-slice button keeps the size it is given.
        customSize_ = getContentSize();
        // Cleared before refreshState, which would otherwise resize the button to its picture. A
        // button that is 60x20 here stays 60x20 when a 100x30 picture is loaded later. Turning
        // nine-slice off does not set the flag again.
        ignoreSize_ = false;
    }
    refreshState();
}

// Plain sprites fail the cast and are skipped; the stored insets reach them if rebuild later makes
// nine-slice ones.
void Button::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    for (Sprite* s : {normal_, pressed_, disabled_})
        if (auto* s9 = dynamic_cast<Scale9Sprite*>(s)) s9->setCapInsets(insets);
}

// Run after a change of picture or size rule. Disabled is tested first, so it wins over a
// highlight.
void Button::refreshState() {
    if (ignoreSize_) Node::setContentSize(getVirtualRendererSize());
    onSizeChanged();
    if (!isBright())
        onPressStateChangedToDisabled();
    else if (isHighlighted())
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

void Button::onSizeChanged() {
    if (!normal_) return;
    const Size& size = getContentSize();
    const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    for (Sprite* s : {normal_, pressed_, disabled_}) {
        s->setAnchorPoint(Vec2(0.5f, 0.5f));
        s->setPosition(centre);
        WidgetPicture::fit(s, size);
    }
    if (title_) title_->setPosition(centre);
}

void Button::showOnly(Sprite* shown) {
    normal_->setVisible(shown == normal_);
    pressed_->setVisible(shown == pressed_);
    disabled_->setVisible(shown == disabled_);
}

// Scales picture and title together. The zoom is a factor on top of the fit to the content size,
// so 1 means exactly fitted.
void Button::applyZoom(Sprite* picture, float zoom) {
    WidgetPicture::fit(picture, getContentSize(), zoom);
    if (title_) title_->setScale(zoom);
}

void Button::onPressStateChangedToNormal() {
    if (!normal_) return;
    normal_->setGrey(false);
    showOnly(normal_);
    applyZoom(normal_, 1.f);
    // The pressed sprite may still carry the zoom of the last press; it is refitted while hidden.
    WidgetPicture::fit(pressed_, getContentSize());
}

void Button::onPressStateChangedToPressed() {
    if (!normal_) return;
    normal_->setGrey(false);
    if (pressedPicture_.loaded()) {
        showOnly(pressed_);
        // With the default zoom scale of 0.1 the factor is 1.1 if the pressed action is on,
        // otherwise 1.
        applyZoom(pressed_, pressedAction_ ? 1.f + zoomScale_ : 1.f);
    } else {
        // No pressed picture: the zoom is the only sign of the press.
        showOnly(normal_);
        applyZoom(normal_, 1.f + zoomScale_);
    }
}

void Button::onPressStateChangedToDisabled() {
    if (!normal_) return;
    if (disabledPicture_.loaded()) {
        // Clears the grey that an earlier disabled state without its own picture may have left.
        normal_->setGrey(false);
        showOnly(disabled_);
    } else {
        showOnly(normal_);
        normal_->setGrey(true);
    }
    applyZoom(normal_, 1.f);
    WidgetPicture::fit(disabled_, getContentSize());
}

void Button::ensureTitle() {
    if (title_) return;
    title_ = Label::createWithSystemFont("", titleFontName_, titleFontSize_);
    title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    title_->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    // Z order 10 keeps the title above the pictures at 0 to 2. The layout call that follows
    // centres it.
    addRenderer(title_, 10);
    onSizeChanged();
}

void Button::setTitleText(const std::string& text) {
    // Clearing a title that was never set does not create a label.
    if (text.empty() && !title_) return;
    ensureTitle();
    title_->setString(text);
    // Only a title-only button takes its size from the text, so only then can new text change the
    // size.
    if (ignoreSize_ && !normalPicture_.loaded()) refreshState();
}

std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color) {
    // Creates the label if needed, so a colour set before the text is kept.
    ensureTitle();
    title_->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const {
    if (!title_) return Color3B(255, 255, 255);
    const Color4B& c = title_->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    if (title_) title_->setSystemFontSize(size);
}

float Button::getTitleFontSize() const {
    return titleFontSize_;
}

void Button::setTitleFontName(const std::string& name) {
    titleFontName_ = name;
    if (title_) title_->setSystemFontName(name);
}

std::string Button::getTitleFontName() const {
    return titleFontName_;
}

Widget* Button::createCloneInstance() const {
    return Button::create();
}

void Button::copySpecialProperties(const Widget* model) {
    auto* button = dynamic_cast<const Button*>(model);
    if (!button) return;
    // Comes before the loads so that the pictures go straight into sprites of the right kind.
    setScale9Enabled(button->scale9_);
    setCapInsets(button->capInsets_);
    if (button->normalPicture_.loaded())
        loadTextureNormal(button->normalPicture_.name, button->normalPicture_.type);
    if (button->pressedPicture_.loaded())
        loadTexturePressed(button->pressedPicture_.name, button->pressedPicture_.type);
    if (button->disabledPicture_.loaded())
        loadTextureDisabled(button->disabledPicture_.name, button->disabledPicture_.type);
    pressedAction_ = button->pressedAction_;
    zoomScale_ = button->zoomScale_;
    titleFontName_ = button->titleFontName_;
    titleFontSize_ = button->titleFontSize_;
    if (button->title_) {
        setTitleText(button->getTitleText());
        // This also guarantees a label for the two lines below: setTitleText makes none for an
        // empty text.
        setTitleColor(button->getTitleColor());
        title_->setSystemFontName(titleFontName_);
        title_->setSystemFontSize(titleFontSize_);
    }
    // Comes last because setScale9Enabled may have stored this button's own earlier size as the
    // custom size.
    if (!ignoreSize_) setContentSize(button->customSize_);
}

}  // namespace ui
}  // namespace eng
