/*
 * Shows a tutorial card: one shared layout with an animation and a text chosen by the course name.
 * The constructor picks the layout, onInitView adds the press effect, the looping animation and
 * the language entries, and the button "btn" closes the card and then runs `callback`, once at
 * most.
 */
#include "ui/dialog/CourseDialog.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "ui/base/CsbNode.h"

namespace {

// Walks the tree depth first and treats as a button each widget whose description contains
// "Button". Any touch event other than BEGAN sets the scale back to 1. The node must not be null,
// as its children are read without a check.
void givePressEffect(eng::Node* node) {
    if (auto* button = dynamic_cast<eng::ui::Widget*>(node);
        button && node->getDescription().find("Button") != std::string::npos) {
        button->addTouchEventListener([button](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            button->setScale(type == eng::ui::Widget::TouchEventType::BEGAN ? 0.95f : 1.f);
        });
    }
    for (eng::Node* child : node->getChildren()) givePressEffect(child);
}

}  // namespace

CourseDialog* CourseDialog::create(const std::string& courseName) {
    // The name forms both the animation's path and the key of the text, so an empty one gives no
    // dialog; callers must expect null.
    if (courseName.empty()) return nullptr;
    auto* dialog = new CourseDialog(courseName);
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

CourseDialog::CourseDialog(const std::string& courseName) : courseName_(courseName) {
    setClassName("CourseDialog");
    csbPath = kCardPath;
    setSupportBackKeyClose(false);
    setUsedPlistVec({"plist/course"});
}

void CourseDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    if (csb->getCsbNode()) givePressEffect(csb->getCsbNode());
    // A course named "aim" loads "res/dialog/Course/ui/aim.csb". When create returns null the card
    // appears without an animation, and the texts below are still set. The animation is added
    // after the walk above and gets no press effect from it.
    if (CsbNode* anim = CsbNode::create("res/dialog/Course/ui/" + courseName_ + ".csb", false)) {
        anim->setScale(1.2f);
        anim->setPositionY(-90.f);
        anim->play(0, true);
        csb->addChild(anim);
    }
    clearLanNodeInfo();
    lanSpriteMap["label_tips_title"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("title"));
    lanSpriteMap["label_btn_play"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("btn/title"));
    lanTextMap[courseName_] = dynamic_cast<eng::ui::Text*>(csb->getSubNode("tip"));
    onChangeLanguage(nullptr);
}

void CourseDialog::onInitListners() {
    BaseDialog::onInitListners();
}

void CourseDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button || button->getName() != "btn" || played_) return;
    // Set before close(), so further clicks on the button are ignored.
    played_ = true;
    // Moved to a local first, so that running it after close() does not read the dialog's member.
    auto run = std::move(callback);
    callback = nullptr;
    close();
    if (run) run();
}
