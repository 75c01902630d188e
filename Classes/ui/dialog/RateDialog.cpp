/*
 * Leads the player through up to three views inside one dialog: the star choice, the list of
 * reasons and the thanks. Each view is loaded by replaceView, which drops the pointers into the
 * previous one, and the show method then binds its own buttons and texts. One saved number links
 * the showings: the best level minus one, times ten, plus the last star choice. It is written on
 * entry and when stars are sent, and isOffered reads it back.
 */
#include "ui/dialog/RateDialog.h"

#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace {

constexpr int kStarCount = 5;
constexpr int kLevelsBetweenOffers = 50;
constexpr int kFirstOfferLevel = 11;

int bestLevel() {
    return GameData::getInstance(false)->getBestNewLevelId();
}

// Changes only the look of the button's "icon" child. Whether the button takes taps is set
// separately by the callers, so the two have to be changed together.
void greyIcon(eng::ui::Button* button, bool grey) {
    if (!button) return;
    sprite_gray(dynamic_cast<eng::Sprite*>(button->getChildByName("icon")), grey);
}

}  // namespace

RateDialog* RateDialog::create() {
    return eng::createAutoreleased<RateDialog>();
}

RateDialog::RateDialog() {
    setClassName("RateDialog");
    setDialogType(GAME_DIALOG_RATE);
    csbPath = "res/dialog/rate/ui/RateDialog.csb";
    setUsedPlistVec({"res/home/plist/rate"});
}

// The last digit of s is the star choice, the rest is the best level at the last showing, minus
// one. A last digit of 5 ends the offers, and a level part of 0 counts as not shown yet. Shown at
// best level 11 and closed without a choice, s is 100, so the next offer needs best - 1 - 10 >=
// 50, which is best level 61.
bool RateDialog::isOffered(int s, int best) {
    if (s % 10 == 5) return false;
    if (s >= -9 && s <= 9) return best >= kFirstOfferLevel;
    return best - 1 - s / 10 >= kLevelsBetweenOffers;
}

void RateDialog::onInitView() {
    BaseDialog::onInitView();
    showRateView();
}

// Records the showing even if the player closes without choosing. Only the level part is replaced
// and the last star digit is kept: 103 shown again at best level 61 becomes 603.
void RateDialog::onEnterView() {
    BaseDialog::onEnterView();
    GameData* data = GameData::getInstance(false);
    data->setRateState((bestLevel() - 1) * 10 + data->getRateState() % 10);
}

// kCloseTag is this class's own 92. The buttons inside the views do not depend on tags;
// replaceView gives them a callback that compares pointers.
void RateDialog::onBtnClicked(eng::ui::Widget* button) {
    if (button && button->getTag() == kCloseTag) {
        close();
        return;
    }
    BaseDialog::onBtnClicked(button);
}

// The star, button and list pointers and the language entries all point into the old view, so they
// are cleared before the next one is loaded. If the layout cannot be loaded, view_ stays null and
// the show methods return early.
void RateDialog::replaceView(const char* layout) {
    if (view_) view_->removeFromParent();
    view_ = nullptr;
    stars_.clear();
    rateButton_ = sendButton_ = closeButton_ = nullptr;
    list_ = nullptr;
    clearLanNodeInfo();
    CsbNode* view = CsbNode::create(layout, true);
    if (!view) return;
    // The button members are compared at the time of the tap, so the show methods may bind them
    // after this callback is set. A member still null cannot match, because a null button has
    // already returned.
    view->clickCallback = [this](eng::ui::Widget* button) {
        if (!button) return;
        if (button == rateButton_)
            onClickRate1(button);
        else if (button == sendButton_)
            onClickRate2(button);
        else if (button == closeButton_)
            onClickClose1(button);
    };
    eng::Node* parent = getCsbNode() ? static_cast<eng::Node*>(getCsbNode()) : this;
    parent->addChild(view, 10);
    view_ = view;
}

// Registers a picture for translation only if the node exists and is a sprite, so a layout without
// it leaves no null entry in the map.
void RateDialog::bindPicture(const char* path, const char* key) {
    auto* view = dynamic_cast<CsbNode*>(view_);
    if (auto* sprite = view ? dynamic_cast<eng::Sprite*>(view->getSubNode(path)) : nullptr)
        lanSpriteMap[key] = sprite;
}

void RateDialog::bindText(const char* path, const char* key) {
    auto* view = dynamic_cast<CsbNode*>(view_);
    if (auto* text = view ? dynamic_cast<eng::ui::Text*>(view->getSubNode(path)) : nullptr)
        lanTextMap[key] = text;
}

// --- rate view --------------------------------------------------------------------------------

void RateDialog::showRateView() {
    replaceView("res/dialog/rate/ui/RateView.csb");
    auto* view = dynamic_cast<CsbNode*>(view_);
    if (!view) return;
    char path[32];
    for (int i = 1; i <= kStarCount; ++i) {
        std::snprintf(path, sizeof(path), "root/stars/star_%d", i);
        auto* box = dynamic_cast<eng::ui::CheckBox*>(view->getSubNode(path));
        if (!box) continue;
        // The listener passes the box itself, and onClickStar finds its position in stars_. The
        // boxes are therefore pushed in the order star_1 to star_5, which gives positions 0 to 4.
        box->addEventListener([this, box](eng::Ref*, eng::ui::CheckBox::EventType) { onClickStar(box); });
        stars_.push_back(box);
    }
    rateButton_ = dynamic_cast<eng::ui::Button*>(view->getSubNode("root/btn_rate"));
    if (rateButton_) {
        rateButton_->setEnabled(false);
        greyIcon(rateButton_, true);
    }
    bindPicture("root/title", "label_rateus_title");
    bindPicture("root/title2", "label_rate_title");
    bindPicture("root/btn_rate/icon", "label_btn_rate");
    updateRateView();
}

// Sets every box again from the chosen position, so the stars always fill from the left whatever
// state the tap left the box in. Tapping the third star gives selectedStar_ 2: boxes 0 to 2 are
// on, 3 and 4 off. Tapping it again keeps three stars.
void RateDialog::onClickStar(eng::Ref* box) {
    for (size_t i = 0; i < stars_.size(); ++i)
        if (stars_[i] == box) selectedStar_ = static_cast<int>(i);
    for (size_t i = 0; i < stars_.size(); ++i) stars_[i]->setSelected(static_cast<int>(i) <= selectedStar_);
    updateRateView();
}

// Until a star is chosen selectedStar_ is -1 and the rate button stays disabled and grey. After
// that it stays usable, since a tap can move the choice but not clear it.
void RateDialog::updateRateView() {
    if (selectedStar_ < 0) {
        if (rateButton_) rateButton_->setEnabled(false);
        for (eng::ui::CheckBox* box : stars_) box->setSelected(false);
        greyIcon(rateButton_, true);
        bindText("root/txt", "rate_desc_init");
    } else {
        if (rateButton_) rateButton_->setEnabled(true);
        greyIcon(rateButton_, false);
        // Both keys lead to the same text node. Going from five stars to three without erasing
        // would leave the node registered twice, and the language pass could end on the wrong
        // sentence.
        lanTextMap.erase("rate_desc_init");
        lanTextMap.erase("rate_desc_fivestars");
        bindText("root/txt", selectedStar_ == kStarCount - 1 ? "rate_desc_fivestars" : "rate_desc_init");
    }
    onChangeLanguage(nullptr);
}

// The choice is saved before the views part ways: three stars at best level 61 store 60 * 10 + 3 =
// 603. Five stars close the dialog and go on to doRate; one to four open the list of reasons.
void RateDialog::onClickRate1(eng::Ref*) {
    if (selectedStar_ < 0) return;
    const int stars = selectedStar_ + 1;
    UtilsDelegate::getInstance()->logEventNameIS("rate_star", "star", stars, "dialog_name", "RateDialog");
    GameData* data = GameData::getInstance(false);
    // Five stars once given stay: the map never asks again.
    if (data->getRateState() % 10 != kStarCount) data->setRateState((bestLevel() - 1) * 10 + stars);
    if (stars == kStarCount) {
        close();
        UtilsDelegate::getInstance()->doRate(false);
        return;
    }
    showFeedbackView();
}

// --- feedback view ----------------------------------------------------------------------------

void RateDialog::showFeedbackView() {
    replaceView("res/dialog/rate/ui/FeedbackView.csb");
    auto* view = dynamic_cast<CsbNode*>(view_);
    if (!view) return;
    sendButton_ = dynamic_cast<eng::ui::Button*>(view->getSubNode("root/btn_rate"));
    list_ = dynamic_cast<eng::ui::ListView*>(view->getSubNode("root/list"));
    updateFeedbackView();
    // The layout's first row is both the first reason and the pattern for the others, which are
    // cloned from it and appended.
    eng::ui::Widget* templateRow = list_ ? list_->getItem(0) : nullptr;
    if (templateRow) {
        char key[40];
        // The number of reasons comes from the translations: getLocalString returning the key
        // itself marks the end. With texts for items 0 to 3, the loop stops at
        // rate_feedback_item_4 and the list has four rows. The keys must be numbered without gaps,
        // or the later reasons are not shown.
        for (int i = 0;; ++i) {
            std::snprintf(key, sizeof(key), "rate_feedback_item_%d", i);
            const std::string text = getLocalString(key);
            if (text == key) break;  // no translation: the list ends here
            eng::ui::Widget* row = i == 0 ? templateRow : templateRow->clone();
            if (!row) break;
            if (i > 0) list_->pushBackCustomItem(row);
            if (auto* chk = dynamic_cast<eng::ui::CheckBox*>(row->getChildByName("chk"))) {
                chk->setSelected(false);
                chk->setTouchEnabled(false);  // the whole row is the tap target
            }
            if (auto* label = dynamic_cast<eng::ui::Text*>(row->getChildByName("txt"))) {
                label->setFontSize(24);
                label->setString(text);
                lanTextMap[key] = label;
            }
            row->setTouchEnabled(true);
            row->addClickEventListener([this, row](eng::Ref*) { onClickFeedbackItem(row); });
        }
    }
    bindPicture("root/title", "label_rateus_title");
    bindPicture("root/title2", "label_review_title");
    bindPicture("root/btn_rate/icon", "label_btn_rate");
    onChangeLanguage(nullptr);
}

// Works the state out from all rows each time, so unticking the last ticked reason disables the
// send button again.
void RateDialog::updateFeedbackView() {
    bool ticked = false;
    if (list_) {
        for (eng::ui::Widget* row : list_->getItems()) {
            auto* chk = dynamic_cast<eng::ui::CheckBox*>(row->getChildByName("chk"));
            ticked = ticked || (chk && chk->isSelected());
        }
    }
    if (sendButton_) sendButton_->setEnabled(ticked);
    greyIcon(sendButton_, !ticked);
}

// The row takes the tap because its check box has touch switched off, so the tick has to be
// flipped here by hand.
void RateDialog::onClickFeedbackItem(eng::Ref* row) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(row);
    auto* chk = widget ? dynamic_cast<eng::ui::CheckBox*>(widget->getChildByName("chk")) : nullptr;
    if (chk) chk->setSelected(!chk->isSelected());
    updateFeedbackView();
}

// Sends one event per ticked row, with the row position counted from 1: ticking the first and
// third rows reports causes 1 and 3. The order of the rate_feedback_item texts therefore decides
// what a cause number refers to.
void RateDialog::onClickRate2(eng::Ref*) {
    if (!list_) return;
    const auto& rows = list_->getItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* chk = dynamic_cast<eng::ui::CheckBox*>(rows[i]->getChildByName("chk"));
        if (chk && chk->isSelected())
            UtilsDelegate::getInstance()->logEventNameIS("rate_low", "cause", static_cast<int>(i) + 1,
                                                         "dialog_name", "RateDialog");
    }
    showCloseView();
}

// --- thank-you view ---------------------------------------------------------------------------

void RateDialog::showCloseView() {
    replaceView("res/dialog/rate/ui/CloseView.csb");
    auto* view = dynamic_cast<CsbNode*>(view_);
    if (!view) return;
    // The star choice was already saved in onClickRate1, so leaving from this view, by this button
    // or the dialog's own close button, loses nothing.
    closeButton_ = dynamic_cast<eng::ui::Button*>(view->getSubNode("root/btn_close"));
    bindText("root/txt", "rate_feedback_desc_done");
    bindPicture("root/title", "label_rateus_title");
    bindPicture("root/btn_close/icon", "label_btn_close");
    onChangeLanguage(nullptr);
}

void RateDialog::onClickClose1(eng::Ref*) {
    close();
}
