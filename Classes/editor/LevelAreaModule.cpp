/*
 * Binds the level panel's controls, keeps a small set of cells in step with the scroll position,
 * and hands level actions on to callbacks or notifications. A click on a cell moves selectId; the
 * read button passes that id to levelLoadCallback, and loadLevelData makes it curUseId, the id
 * that save, delete, check and trial act on. initView has to run first, because it finds the
 * controls and the template that updateView clones. A cell's tag is the level it stands for at the
 * moment: scrolling changes the tags, and refreshCells paints from them.
 */
#include "editor/LevelAreaModule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/GameData.h"
#include "data/LevelConfigMgr.h"
#include "data/LevelDataMgr.h"
#include "data/QZUserDefault.h"
#include "editor/EditView.h"
#include "editor/EditorUtils.h"
#include "engine/events/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "utils/CsbActMgr.h"

namespace {

constexpr const char* kLevelItemCsb = "res/edit/ui/LevelItem.csb";
constexpr const char* kRefreshKey = "LevelAreaModule::refresh";

std::string format(const char* pattern, int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, v);
    return buf;
}

std::string targetText(eng::ui::Widget* item) {
    auto* button = dynamic_cast<eng::ui::Button*>(item);
    return button ? button->getTitleText() : std::string();
}

}  // namespace

LevelAreaModule* LevelAreaModule::create() {
    auto* m = new LevelAreaModule();
    // The editor may open (F10) before the level table is read; the list follows it once it is.
    eng::NotificationCenter::getInstance()->addObserver(
        m, callfuncO_selector(LevelAreaModule::onConfigLoaded), "noti_init_config_finish");
    m->autorelease();
    return m;
}

LevelAreaModule::~LevelAreaModule() {
    // The observer added in create() names this object, so it has to go before the object does.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    for (eng::ui::Widget* t : targetTemplates) t->release();
    if (cellTemplate) cellTemplate->release();
}

void LevelAreaModule::initView(eng::Node* panel) {
    panelNode = panel;
    // setSelectId writes this same key, so the level last selected comes back when the editor
    // opens again.
    selectId = QZUserDefault::getInstance()->getIntegerForKey("sel_level_id", 1);
    auto find = [panel](const char* path) { return editor::findNode(panel, path); };
    maxLevelTextField = dynamic_cast<eng::ui::TextField*>(find("maxvalue"));
    refreshBtn = dynamic_cast<eng::ui::Button*>(find("btn_refresh"));
    scrollView = dynamic_cast<eng::ui::ScrollView*>(find("scroll"));
    slider = dynamic_cast<eng::ui::Slider*>(find("slider"));
    curLevelTxt = dynamic_cast<eng::ui::Text*>(find("cur_lv_v"));
    targetBtn = dynamic_cast<eng::ui::Button*>(find("btn_target"));
    curBallNumTxt = dynamic_cast<eng::ui::Text*>(find("ball_v"));
    curLongNumTxt = dynamic_cast<eng::ui::Text*>(find("long_v"));
    curGoldNumTxt = dynamic_cast<eng::ui::Text*>(find("gold_v"));
    targetNode = find("targetList");
    targetListView = dynamic_cast<eng::ui::ListView*>(editor::findNode(targetNode, "list"));
    oddsField = dynamic_cast<eng::ui::TextField*>(find("odds"));

    for (auto* field : {maxLevelTextField, dynamic_cast<eng::ui::TextField*>(find("odds"))})
        if (field) field->setTextColor(editor::kInk);
    if (maxLevelTextField) {
        maxLevelTextField->setCursorEnabled(true);
        maxLevelTextField->addEventListener([this](eng::Ref*, eng::ui::TextField::EventType type) {
            // A click starts a new count; Enter (or a click elsewhere) applies it.
            if (type == eng::ui::TextField::EventType::ATTACH_WITH_IME) maxLevelTextField->setString("");
            if (type == eng::ui::TextField::EventType::DETACH_WITH_IME) updateView();
        });
    }
    if (scrollView) scrollView->setScrollBarEnabled(false);
    if (slider)
        slider->addEventListener([this](eng::Ref*, eng::ui::Slider::EventType type) {
            if (type != eng::ui::Slider::EventType::ON_PERCENTAGE_CHANGED || !scrollView) return;
            scrollView->jumpToPercentVertical(static_cast<float>(slider->getPercent()));
        });
    auto bind = [&](const char* name, void (LevelAreaModule::*press)()) {
        if (auto* b = dynamic_cast<eng::ui::Button*>(find(name)))
            b->addClickEventListener([this, press](eng::Ref*) { (this->*press)(); });
    };
    bind("btn_read", &LevelAreaModule::pressRead);
    bind("btn_save", &LevelAreaModule::pressSave);
    bind("btn_delete", &LevelAreaModule::pressDelete);
    bind("btn_check", &LevelAreaModule::pressCheck);
    bind("btn_trial", &LevelAreaModule::pressTrial);
    bind("btn_rand", &LevelAreaModule::pressRandom);
    bind("btn_rand_c", &LevelAreaModule::pressRandomColor);
    if (refreshBtn) refreshBtn->addClickEventListener([](eng::Ref*) {});
    if (targetBtn)
        targetBtn->addClickEventListener([this](eng::Ref*) {
            if (targetNode) targetNode->setVisible(!targetNode->isVisible());
        });

    // The layout's goal items become templates. They are retained because rebuildTargets empties
    // the list they came from, and their order matters: rebuildTargets picks by index.
    if (targetListView && targetTemplates.empty()) {
        for (eng::ui::Widget* item : targetListView->getItems()) {
            item->retain();
            targetTemplates.push_back(item);
        }
    }
    if (targetNode) targetNode->setVisible(false);
    rebuildTargets();

    if (!cellTemplate) {
        if (eng::Node* layout = CsbActMgr::getInstance()->createNode(kLevelItemCsb)) {
            if (auto* item = dynamic_cast<eng::ui::Widget*>(layout->getChildByName("item"))) {
                // Retained before it leaves its parent, which may hold the last reference to it.
                item->retain();
                item->removeFromParent();
                cellTemplate = item;
            }
        }
    }

    // This must follow the loading of the template: it ends in updateView, which clones the cells
    // from it.
    takeTableCount();
    // The first load waits until initView has returned, so a levelLoadCallback set in the meantime
    // is the one that gets called.
    if (panel)
        panel->scheduleOnce([this](float) { firstLoad(); }, kFirstLoadDelay, "LevelAreaModule::firstLoad");

    if (oddsField) {
        oddsField->setCursorEnabled(true);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(GameData::getInstance()->getEditOdds()));
        oddsShownAtStart = buf;
        oddsField->setString(buf);
        oddsField->addEventListener([this](eng::Ref*, eng::ui::TextField::EventType type) {
            if (type == eng::ui::TextField::EventType::ATTACH_WITH_IME) oddsField->setString("");
            if (type == eng::ui::TextField::EventType::DETACH_WITH_IME) editOdds(oddsField->getString());
        });
    }
}

// The text has to be one finite number above 0, and it is capped at 100: "250" is stored as 100
// and shown as "100.00", while "0", "-5", "1.2.3" and "inf" are refused and leave the stored odds
// alone.
bool LevelAreaModule::editOdds(const std::string& text) {
    double value = 0.0;
    if (std::count(text.begin(), text.end(), '.') <= 1) {
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);
        // Only a whole number text counts; "12abc" is as bad as "abc".
        if (!end || end == text.c_str() || *end != '\0' || !std::isfinite(value)) value = 0.0;
    }
    if (value > 0.0) {
        const double odds = std::min(value, 100.0);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", odds);
        if (oddsField) oddsField->setString(buf);
        GameData::getInstance()->setEditOdds(static_cast<float>(odds));
        return true;
    }
    if (oddsField) oddsField->setString(oddsShownAtStart);
    return false;
}

void LevelAreaModule::takeTableCount() {
    // Until the designer sets a count, the list holds the levels of the level table.
    int count = LevelDataMgr::getInstance()->getLevelCount();
    if (count <= 0) count = LevelConfigMgr::getInstance(false)->getMaxLevel();
    // The count travels through the text field: updateView parses it from there, so a table count
    // and a typed one get the same checks and the same limit.
    if (maxLevelTextField) maxLevelTextField->setString(format("%d", count));
    updateView();
}

// With an empty list levelCount is 0 and nothing is loaded; onConfigLoaded tries again when the
// table arrives.
void LevelAreaModule::firstLoad() {
    // The level last worked on comes back, the last of the list included.
    if (selectId >= 1 && selectId <= levelCount) {
        useLevel(selectId);
        refreshCells();
    }
}

void LevelAreaModule::onConfigLoaded(eng::Ref*) {
    // Only a list built without the table changes: a count the designer typed stays.
    if (levelCount > 0 || !panelNode) return;
    takeTableCount();
    // A curUseId of -1 means no level is in use yet; one already in use is not replaced.
    if (curUseId < 0) firstLoad();
}

void LevelAreaModule::rebuildTargets() {
    if (!targetListView || targetTemplates.empty()) return;
    targetListView->removeAllItems();
    const bool challenge = editView && editView->getChallengeMode();
    for (size_t i = 0; i < targetTemplates.size(); ++i) {
        // The daily challenge offers the fourth template alone, the normal mode the first three; a
        // fifth one would appear in neither.
        if (challenge ? i != 3 : i >= 3) continue;
        eng::ui::Widget* item = targetTemplates[i]->clone();
        if (!item) continue;
        // The tag set in the layout is the goal's type, the value chooseTarget stores in
        // targetType.
        const int type = item->getTag();
        item->addClickEventListener([this, type](eng::Ref*) { chooseTarget(type); });
        targetListView->pushBackCustomItem(item);
    }
    showTargetTitle();
}

void LevelAreaModule::chooseTarget(int type) {
    if (targetNode) targetNode->setVisible(false);
    targetType = type;
    showTargetTitle();
}

// The title is looked up among the items now in the list, so the list has to match the mode first.
// A goal the mode does not offer reads "ErrorType".
void LevelAreaModule::showTargetTitle() {
    if (!targetBtn || !targetListView) return;
    std::string title = "ErrorType";
    for (eng::ui::Widget* item : targetListView->getItems())
        if (item->getTag() == targetType) title = targetText(item);
    targetBtn->setTitleText(title);
}

float LevelAreaModule::innerHeight() const {
    // Rounds up to whole rows: 65 levels give (65 + 9) / 10 = 7 rows, 560 high. The view's own
    // height is the least, so a short list still hangs from the top.
    const int rows = (levelCount + kColumns - 1) / kColumns;
    const float viewH = scrollView ? scrollView->getContentSize().height : 0.f;
    return std::max(kCellPitch * static_cast<float>(rows), viewH);
}

void LevelAreaModule::updateView() {
    long count = 0;
    if (maxLevelTextField) {
        const std::string text = maxLevelTextField->getString();
        char* end = nullptr;
        count = std::strtol(text.c_str(), &end, 10);
        // An emptied field is no count: the list keeps the one it has.
        if (text.empty() || !end || *end != '\0') count = -1;
    }
    // Text that is not a number and negative counts both end here: the field shows the old count
    // again and the grid stays.
    if (count < 0) {
        if (maxLevelTextField) maxLevelTextField->setString(format("%d", levelCount));
        return;
    }
    // The limit is applied while the count is still a long; a cast to int first could wrap a very
    // large typed number.
    levelCount = static_cast<int>(std::min<long>(count, kMaxLevels));
    if (maxLevelTextField) maxLevelTextField->setString(format("%d", levelCount));
    LevelDataMgr::getInstance()->setLevelCount(levelCount);
    const float h = innerHeight();
    if (scrollView) {
        scrollView->setInnerContainerSize(eng::Size(kColumns * kCellPitch, h));
        scrollView->addEventListener([this](eng::Ref*, eng::ui::ScrollView::EventType type) {
            onScrollEvent(type == eng::ui::ScrollView::EventType::SCROLLING_ENDED);
        });
    }
    // A list of 25 needs 25 cells, and one of 5000 still only 60, which onScrollEvent moves about.
    const size_t want = static_cast<size_t>(std::min(levelCount, kMaxCells));
    while (cells.size() > want) {
        if (cells.back() == highlightedCell) highlightedCell = nullptr;
        cells.back()->removeFromParent();
        cells.pop_back();
    }
    while (cells.size() < want && cellTemplate) {
        eng::ui::Widget* cell = cellTemplate->clone();
        if (!cell) break;
        // The tag is read at the click, not when the cell is made, because scrolling gives the
        // cell other levels.
        cell->addClickEventListener([this, cell](eng::Ref*) { setSelectId(cell->getTag()); });
        cells.push_back(cell);
        if (scrollView) scrollView->addChild(cell);
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i]->setTag(static_cast<int>(i) + 1);
        // y grows upwards, so rows count down from h. Index 23 is level 24, in column 3 of row 2:
        // x = 40 + 240 = 280, y = h - 200.
        cells[i]->setPosition(40.f + kCellPitch * static_cast<float>(i % kColumns),
                              h - 40.f - kCellPitch * static_cast<float>(i / kColumns));
    }
    if (scrollView) scrollView->jumpToTop();
    if (slider) slider->setPercent(0);
    refreshCells();
}

void LevelAreaModule::onScrollEvent(bool ended) {
    if (!scrollView) return;
    const float h = innerHeight();
    // The number of whole rows above the view, taking the view as 400 high. At the top the
    // container's y is 400 - h, which gives 0; 240 further down gives 3.
    const int s = static_cast<int>((scrollView->getInnerContainerPosition().y + h - 400.f) / kCellPitch);
    for (int j = 0; j < kMaxCells / kColumns; ++j) {
        // Each of the six cell rows jumps ahead by six once it has left the top. With s = 3, cell
        // rows 0 to 2 show rows 6 to 8 and cell rows 3 to 5 stay at 3 to 5, so rows 3 to 8 are
        // covered. The 6 has to equal kMaxCells / kColumns.
        const int r = 6 * (s / 6 + (j < s % 6 ? 1 : 0)) + j;
        for (int k = 0; k < kColumns; ++k) {
            const size_t index = static_cast<size_t>(kColumns * j + k);
            if (index >= cells.size()) break;
            cells[index]->setPositionY(h - 40.f - kCellPitch * static_cast<float>(r));
            // r and j differ by a multiple of six, so (tag - 1) % 60 is still the cell's index,
            // which updateLevelItem relies on: r = 8, j = 2, k = 4 gives tag 85, and 84 % 60 = 24.
            cells[index]->setTag(kColumns * r + k + 1);
        }
    }
    if (slider && !ended)
        slider->setPercent(static_cast<int>(scrollView->getScrolledPercentVertical() + 0.5f));
    if (ended) {
        // The timer is not stopped here: its next tick refreshes the cells once more, sees the
        // flag and unschedules itself.
        scrolling = false;
        return;
    }
    scrolling = true;
    // Scroll events come many times in one scroll; the flag keeps it to one timer.
    if (!updating && panelNode) {
        updating = true;
        panelNode->schedule([this](float dt) { onUpdateItems(dt); }, kRefreshInterval, kRefreshKey);
    }
    onUpdateItems(0.f);
}

void LevelAreaModule::onUpdateItems(float) {
    refreshCells();
    if (!scrolling && updating && panelNode) {
        updating = false;
        panelNode->unschedule(kRefreshKey);
    }
}

void LevelAreaModule::refreshCells() {
    for (eng::ui::Widget* cell : cells) updateLevelItem(cell->getTag());
}

void LevelAreaModule::updateLevelItem(int id) {
    if (id < 1 || cells.empty()) return;
    // The id leads straight to its cell without a search. If that cell now stands for another
    // level, id is scrolled out of sight and nothing needs painting.
    eng::ui::Widget* cell = cells[static_cast<size_t>((id - 1) % kMaxCells) % cells.size()];
    if (cell->getTag() != id) return;
    // The last row can be part empty: with 65 levels, the cells tagged 66 to 70 are hidden.
    if (id > levelCount) {
        cell->setVisible(false);
        return;
    }
    cell->setVisible(true);
    const bool selected = id == selectId;
    const bool challenge = editView && editView->getChallengeMode();
    auto* files = LevelDataMgr::getInstance();
    // A level edited here (its file in the data folder) stands apart from one only shipped.
    const bool edited = files->existSavedLevelData(id, challenge);
    const bool exists = edited || files->existLevelData(id, challenge);
    // The first match wins, so a selected level shows the selection even if it was also edited
    // here.
    cell->setColor(selected ? kSelectedTint : edited ? kEditedTint : exists ? kShippedTint : kEmptyTint);
    if (auto* v = dynamic_cast<eng::ui::Text*>(cell->getChildByName("v"))) {
        v->setTextColor(selected ? eng::Color4B(234, 47, 47, 255) : eng::Color4B(0, 0, 0, 255));
        v->setString(format("%05d", id));
    }
    if (selected) highlightedCell = cell;
}

void LevelAreaModule::setSelectId(int id) {
    if (id == selectId) return;
    selectId = id;
    QZUserDefault::getInstance()->setIntegerForKey("sel_level_id", id);
    refreshCells();
}

void LevelAreaModule::useLevel(int id) {
    // The screen loads the level, or asks first; the level in use changes only once it is loaded.
    if (levelLoadCallback) levelLoadCallback(id);
}

void LevelAreaModule::loadLevelData(int id) {
    curUseId = id;
    if (curLevelTxt) curLevelTxt->setString(format("%04d", id));
    const bool challenge = editView && editView->getChallengeMode();
    // The file is read here for its goal only. The goals are rebuilt before the title is set,
    // because the title is searched for among them.
    auto level = LevelDataMgr::getInstance()->loadFromLocal(id, challenge);
    rebuildTargets();
    if (level) targetType = level->targetType;
    // A new level of the daily challenge has the challenge's goal; a new normal level keeps the goal shown.
    else if (challenge)
        targetType = 3;
    else if (targetType == 3)
        targetType = 0;
    showTargetTitle();
    refreshCells();
}

void LevelAreaModule::pressRead() {
    if (cells.empty()) {
        editor::showMessageBox("Please set target level count!", "Tips");
        return;
    }
    if (selectId < 0) {
        editor::showMessageBox("Please select one level !!!", "Tips");
        return;
    }
    useLevel(selectId);
}

void LevelAreaModule::pressSave() {
    // curUseId is -1 until a level has been loaded, so before that the action buttons do nothing.
    // The refresh after a save lets the cell take the edited tint.
    if (curUseId >= 0 && saveCallback) saveCallback(curUseId);
    refreshCells();
}

void LevelAreaModule::pressDelete() {
    if (curUseId >= 0 && deleteCallback) deleteCallback(curUseId);
}

void LevelAreaModule::pressCheck() {
    if (curUseId >= 0 && checkCallback) checkCallback(curUseId);
}

void LevelAreaModule::pressTrial() {
    if (curUseId >= 0 && trialCallback) trialCallback(curUseId);
}

void LevelAreaModule::pressRandom() {
    if (curUseId >= 0) eng::NotificationCenter::getInstance()->postNotification("edit_random_map_balls");
}

void LevelAreaModule::pressRandomColor() {
    // The name is matched as text against the one in MapAreaModule::create, so the two have to
    // change together, letter for letter.
    if (curUseId >= 0) eng::NotificationCenter::getInstance()->postNotification("dit_random_map_balls_color");
}

void LevelAreaModule::nextLine(int n) {
    const int rows = (levelCount + kColumns - 1) / kColumns;
    if (rows < 6 || !scrollView) return;
    // Five rows fit the view, so 100 / (rows - 5) percent is one row and each step of n moves half
    // of one. With 25 rows a row is 5 percent and n = 1 scrolls 2.5.
    const float percent = std::clamp(scrollView->getScrolledPercentVertical() +
                                         100.f / static_cast<float>(rows - 5) * static_cast<float>(n) * 0.5f,
                                     0.f, 100.f);
    scrollView->jumpToPercentVertical(percent);
    if (slider) slider->setPercent(static_cast<int>(percent + 0.5f));
}
