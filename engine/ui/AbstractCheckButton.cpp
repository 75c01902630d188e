/*
 * Drives five stacked sprites, of which the press state, the selected flag and the set of loaded
 * pictures decide the visible ones. Loading a picture or changing the flag ends in refresh, which
 * settles the size, lays the sprites out and then calls the handler for the current state. The
 * handlers only switch visibility, so they can be repeated in any order. A picture counts as
 * present when its recorded name is not empty.
 */
#include "engine/ui/AbstractCheckButton.h"

#include "engine/ui/WidgetPicture.h"

namespace eng {
namespace ui {

namespace {
// Indexes into pictures_; the array's length in the header must grow with this list.
enum { kBackground, kBackgroundSelected, kCross, kBackgroundDisabled, kCrossDisabled };
}

bool AbstractCheckButton::init() {
    Sprite** renderers[] = {&background_, &backgroundSelected_, &cross_, &backgroundDisabled_,
                            &crossDisabled_};
    // The sprites start without a picture and take z orders 0 to 4 in the order of the array
    // above, so reordering it changes what covers what.
    int z = 0;
    for (Sprite** r : renderers) {
        *r = WidgetPicture::make("", TextureResType::LOCAL, false, Rect());
        if (!*r) return false;
        addRenderer(*r, z++);
    }
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

Node* AbstractCheckButton::getVirtualRenderer() {
    return background_;
}

Size AbstractCheckButton::getVirtualRendererSize() const {
    return WidgetPicture::naturalSize(background_);
}

// An empty name leaves the current picture in place, so a picture can be replaced here but not
// removed. The name is recorded for the state handlers and for copying to a clone.
void AbstractCheckButton::load(Sprite* renderer, Picture& picture, const std::string& name,
                               TextureResType type) {
    if (name.empty()) return;
    picture = {name, type};
    WidgetPicture::load(renderer, name, type);
    refresh();
}

// Empty names are skipped one by one, so a caller can pass "" for the forms it lacks. Each name
// given triggers its own refresh.
void AbstractCheckButton::loadTextures(const std::string& background, const std::string& backgroundSelected,
                                       const std::string& cross, const std::string& backgroundDisabled,
                                       const std::string& crossDisabled, TextureResType type) {
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

void AbstractCheckButton::loadTextureBackGround(const std::string& name, TextureResType type) {
    load(background_, pictures_[kBackground], name, type);
}
void AbstractCheckButton::loadTextureBackGroundSelected(const std::string& name, TextureResType type) {
    load(backgroundSelected_, pictures_[kBackgroundSelected], name, type);
}
void AbstractCheckButton::loadTextureFrontCross(const std::string& name, TextureResType type) {
    load(cross_, pictures_[kCross], name, type);
}
void AbstractCheckButton::loadTextureBackGroundDisabled(const std::string& name, TextureResType type) {
    load(backgroundDisabled_, pictures_[kBackgroundDisabled], name, type);
}
void AbstractCheckButton::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type) {
    load(crossDisabled_, pictures_[kCrossDisabled], name, type);
}

void AbstractCheckButton::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    refresh();
}

// While the size is ignored, the widget takes the background's natural size, so the size must be
// set before the layout reads it. The qualified call runs Node's version and no override. Disabled
// wins over highlighted when both hold.
void AbstractCheckButton::refresh() {
    if (ignoreSize_) Node::setContentSize(getVirtualRendererSize());
    onSizeChanged();
    if (!isBright())
        onPressStateChangedToDisabled();
    else if (isHighlighted())
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

void AbstractCheckButton::onSizeChanged() {
    // Before init there are no sprites to lay out; the state handlers below start with the same
    // check.
    if (!background_) return;
    const Size& size = getContentSize();
    for (Sprite* s : {background_, backgroundSelected_, cross_, backgroundDisabled_, crossDisabled_}) {
        s->setAnchorPoint(Vec2(0.5f, 0.5f));
        s->setPosition(size.width * 0.5f, size.height * 0.5f);
        WidgetPicture::fit(s, size);
    }
}

void AbstractCheckButton::onPressStateChangedToNormal() {
    if (!background_) return;
    background_->setVisible(true);
    backgroundSelected_->setVisible(false);
    backgroundDisabled_->setVisible(false);
    crossDisabled_->setVisible(false);
    cross_->setVisible(selected_);
}

void AbstractCheckButton::onPressStateChangedToPressed() {
    if (!background_) return;
    // Without a pressed picture the normal background stays up, so a press never leaves the box
    // blank.
    const bool hasPressed = !pictures_[kBackgroundSelected].name.empty();
    background_->setVisible(!hasPressed);
    backgroundSelected_->setVisible(hasPressed);
    backgroundDisabled_->setVisible(false);
    crossDisabled_->setVisible(false);
    cross_->setVisible(selected_);
}

void AbstractCheckButton::onPressStateChangedToDisabled() {
    if (!background_) return;
    // The two disabled forms are judged separately. With neither loaded, a selected box shows its
    // ordinary background and cross, just as in the normal state.
    const bool hasDisabled = !pictures_[kBackgroundDisabled].name.empty();
    const bool hasCrossDisabled = !pictures_[kCrossDisabled].name.empty();
    background_->setVisible(!hasDisabled);
    backgroundSelected_->setVisible(false);
    backgroundDisabled_->setVisible(hasDisabled);
    cross_->setVisible(selected_ && !hasCrossDisabled);
    crossDisabled_->setVisible(selected_ && hasCrossDisabled);
}

// A model of another type is ignored. Forms the model lacks have empty names and so leave this
// button's own pictures alone; the selected flag is copied without an event.
void AbstractCheckButton::copySpecialProperties(const Widget* model) {
    auto* button = dynamic_cast<const AbstractCheckButton*>(model);
    if (!button) return;
    loadTextureBackGround(button->pictures_[kBackground].name, button->pictures_[kBackground].type);
    loadTextureBackGroundSelected(button->pictures_[kBackgroundSelected].name,
                                  button->pictures_[kBackgroundSelected].type);
    loadTextureFrontCross(button->pictures_[kCross].name, button->pictures_[kCross].type);
    loadTextureBackGroundDisabled(button->pictures_[kBackgroundDisabled].name,
                                  button->pictures_[kBackgroundDisabled].type);
    loadTextureFrontCrossDisabled(button->pictures_[kCrossDisabled].name,
                                  button->pictures_[kCrossDisabled].type);
    setSelected(button->selected_);
}

}  // namespace ui
}  // namespace eng
