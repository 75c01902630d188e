/*
 * Builds a two-column list of languages from one cloned row and keeps the highlighted row in step
 * with the chosen language. Each row carries the language type in its own tag, while its text
 * child's tag holds the row index. A tap uses the first to switch the language and appends the
 * second to tapRecord_. The record is evaluated when a dialog button is pressed, part of it before
 * closing and part after.
 */
#include "ui/dialog/LangaugeDialog.h"

#include "engine/base/Color.h"
#include "engine/platform/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "ui/base/CsbNode.h"
#include "utils/CsbActMgr.h"
#include "utils/MultiLanguageManager.h"

namespace {

constexpr float kLeftX = 108.f;
constexpr float kRightX = 342.f;
constexpr float kRowCentre = 45.f;

}  // namespace

LangaugeDialog* LangaugeDialog::create() {
    return eng::createAutoreleased<LangaugeDialog>();
}

LangaugeDialog::LangaugeDialog() {
    setClassName("LangaugeDialog");
    csbPath = "res/dialog/language/ui/LangaugeDialog.csb";
    setUsedPlistVec({"res/common/plist/language"});
    selected_ = MultiLanguageManager::getInstance()->getCurLanguageType();
}

// An odd last row still takes a full line: five rows give (5 + 1) / 2 = 3 lines, or 333 units.
float LangaugeDialog::listHeight(int rows) {
    return static_cast<float>((rows + 1) / 2) * kRowHeight;
}

// Even indices go left and odd ones right, with y measured down from the top. In a list 333 high,
// row 3 stands at x 342 and y 333 - 111 - 45 = 177.
eng::Vec2 LangaugeDialog::rowPosition(int i, float height) {
    return eng::Vec2(i % 2 == 0 ? kLeftX : kRightX,
                     height - static_cast<float>(i / 2) * kRowHeight - kRowCentre);
}

// The whole record must match, so one extra or missing tap yields -1. Each length has its own pair
// of codes.
int LangaugeDialog::devSwitch(const std::string& record, size_t length) {
    if (record.size() != length) return -1;
    if (length == 11) {
        if (record == PLOMBARO_DEV_CODE_ON_SHORT) return 1;
        if (record == PLOMBARO_DEV_CODE_OFF_SHORT) return 0;
    } else if (length == 12) {
        if (record == PLOMBARO_DEV_CODE_ON_LONG) return 1;
        if (record == PLOMBARO_DEV_CODE_OFF_LONG) return 0;
    }
    return -1;
}

void LangaugeDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* layout = getCsbNode();
    if (!layout) return;
    title_ = layout->getSubNode("base/title");
    eng::Node* item = CsbActMgr::getInstance()->createNode("res/dialog/language/ui/Item.csb");
    auto* templateRow = item ? dynamic_cast<eng::ui::Widget*>(item->getChildByName("item")) : nullptr;
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    const auto& list = languages->getDisplayNameList();
    // Bounded by both the supported count and the list's size, so the index stays inside the list
    // even if the two disagree.
    const int count = std::min<int>(languages->getSupportLanguageCount(), static_cast<int>(list.size()));
    for (int i = 0; templateRow && i < count; ++i) {
        const auto& entry = list[i];
        // Skipped entries leave no gap, because rows are placed by their index in rows_ and not by
        // their index in the language list.
        if (!entry.support) continue;
        eng::ui::Widget* row = templateRow->clone();
        if (!row) continue;
        if (auto* txt = dynamic_cast<eng::ui::Text*>(row->getChildByName("txt"))) txt->setString(entry.name);
        row->setTag(entry.type);
        row->setTouchEnabled(true);
        row->addClickEventListener([this, row](eng::Ref*) { onClickeItem(row); });
        rows_.push_back(row);
    }
    if (auto* scroll = dynamic_cast<eng::ui::ScrollView*>(layout->getSubNode("base/scrol"))) {
        scroll->setScrollBarEnabled(false);
        scroll->removeAllChildren();
        const float height = listHeight(static_cast<int>(rows_.size()));
        scroll->setInnerContainerSize(eng::Size(scroll->getInnerContainerSize().width, height));
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (eng::Node* txt = rows_[i]->getChildByName("txt")) txt->setTag(static_cast<int>(i));
            // The height is read back from the container rather than reused, so the rows hang from
            // the top of whatever size it actually took.
            rows_[i]->setPosition(rowPosition(static_cast<int>(i), scroll->getInnerContainerSize().height));
            scroll->addChild(rows_[i]);
        }
        scroll->jumpToTop();
    }
    updateView();
    onChangeLanguage(nullptr);
}

void LangaugeDialog::updateView() {
    for (eng::ui::Widget* row : rows_) {
        const bool chosen = row->getTag() == selected_;
        if (eng::Node* dot = row->getChildByName("dot")) dot->setVisible(chosen);
        if (auto* txt = dynamic_cast<eng::ui::Text*>(row->getChildByName("txt")))
            txt->setTextColor(chosen ? eng::Color4B(255, 255, 200, 255) : eng::Color4B(110, 45, 10, 255));
        if (auto* picture = dynamic_cast<eng::ui::ImageView*>(row))
            picture->loadTexture(
                chosen ? "res/dialog/language/img/bg1.png" : "res/dialog/language/img/bg2.png",
                eng::ui::Widget::TextureResType::PLIST);
    }
}

// The title is registered before the base class runs, so that its picture is part of the language
// update.
void LangaugeDialog::onChangeLanguage(eng::Ref* object) {
    updateView();
    if (auto* title = dynamic_cast<eng::Sprite*>(title_)) lanSpriteMap["title_language"] = title;
    BaseDialog::onChangeLanguage(object);
}

void LangaugeDialog::onClickeItem(eng::Ref* row) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(row);
    if (!widget) return;
    // Set before the language changes, so a redraw caused by the change already highlights the new
    // row.
    selected_ = static_cast<LanguageType>(widget->getTag());
    // Indices are joined as text without separators: rows 5, 7 and 10 give "5710", so a two-digit
    // row adds two characters.
    if (eng::Node* txt = widget->getChildByName("txt")) tapRecord_ += std::to_string(txt->getTag());
    MultiLanguageManager::getInstance()->changeLanguage(selected_);
}

// A negative value means no code matched and leaves the stored setting alone. Otherwise the mode
// is saved and the statistics display follows at once.
void LangaugeDialog::applyDevSwitch(int on) {
    if (on < 0) return;
    eng::UserDefault::getInstance()->setBoolForKey("debug_mode", on == 1);
    eng::Director::getInstance()->setDisplayStats(on == 1);
}

void LangaugeDialog::onBtnClicked(eng::ui::Widget* button) {
    // Read before closing: closing removes the dialog, and the record goes with it.
    const std::string record = tapRecord_;
    // A record has a single length, so at most one of the two checks can act. The second runs
    // after close and therefore uses just the local copy and no member.
    applyDevSwitch(devSwitch(record, 11));
    close();
    applyDevSwitch(devSwitch(record, 12));
    (void)button;
}
