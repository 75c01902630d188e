#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {
class Node;
namespace ui {
class Button;
class ListView;
class ScrollView;
class Slider;
class Text;
class TextField;
class Widget;
}  // namespace ui
}  // namespace eng
class EditView;

// The editor's level panel: the number of levels, a grid of level cells that recycles sixty cells
// for any number of levels, the read, save, delete, check and trial buttons, the goal chooser, the
// random fill and recolour buttons, the grid's counts and the fill odds. It holds no level: its
// actions go to the editor screen through the callbacks, and to the grid by notifications.
class LevelAreaModule : public eng::Ref {
public:
    using LevelCallback = std::function<void(int id)>;
    static LevelAreaModule* create();
    ~LevelAreaModule() override;

    static constexpr int kMaxCells = 60;
    static constexpr int kColumns = 10;
    static constexpr float kCellPitch = 80.f;
    static constexpr int kMaxLevels = 99999;  // level files are named with five digits
    static constexpr float kFirstLoadDelay = 0.05f;
    static constexpr float kRefreshInterval = 0.04f;
    // The level cells' tints: the selected level, one edited here, one only shipped, none.
    static constexpr eng::Color3B kSelectedTint{251, 221, 221};
    static constexpr eng::Color3B kEditedTint{255, 224, 150};
    static constexpr eng::Color3B kShippedTint{217, 234, 211};
    static constexpr eng::Color3B kEmptyTint{255, 255, 255};

    virtual eng::ui::TextField* getMaxLevelTextField() const { return maxLevelTextField; }
    virtual eng::ui::ScrollView* getScrollView() const { return scrollView; }
    virtual eng::ui::Text* getCurLevelTxt() const { return curLevelTxt; }
    virtual eng::ui::Text* getCurBallNumTxt() const { return curBallNumTxt; }
    virtual eng::ui::Text* getCurLongNumTxt() const { return curLongNumTxt; }
    virtual eng::ui::Text* getCurGoldNumTxt() const { return curGoldNumTxt; }
    virtual eng::ui::ListView* getTargetListView() const { return targetListView; }
    virtual EditView* getEditView() const { return editView; }
    virtual void setEditView(EditView* v) { editView = v; }
    virtual int getSelectId() const { return selectId; }
    virtual int getCurUseId() const { return curUseId; }
    virtual void setCurUseId(int id) { curUseId = id; }
    virtual int getTargetType() const { return targetType; }
    virtual void setTargetType(int t) { targetType = t; }
    virtual int getLevelCount() const { return levelCount; }

    LevelCallback levelLoadCallback, saveCallback, deleteCallback, checkCallback, trialCallback,
        captureCallback;

    void initView(eng::Node* panel);
    void updateView();
    void updateLevelItem(int id);
    void setSelectId(int id);
    void loadLevelData(int id);
    void nextLine(int n);
    void onUpdateItems(float);
    void rebuildTargets();  // the goals the mode offers; the button shows the current goal
    void chooseTarget(int type);

    // What the panel's controls do.
    void pressRead();
    void pressSave();
    void pressDelete();
    void pressCheck();
    void pressTrial();
    void pressRandom();
    void pressRandomColor();
    bool editOdds(const std::string& text);  // false, with the earlier text back, for a bad one
    void onScrollEvent(bool ended);

    const std::vector<eng::ui::Widget*>& getCells() const { return cells; }
    void updateSelect(const eng::Vec2&) {}
    void displayCurConfig() {}
    void updateCurUseLevelState() {}

private:
    LevelAreaModule() = default;
    void takeTableCount();  // the count of the level table, or the one the level files' manager keeps
    void firstLoad();
    void onConfigLoaded(eng::Ref*);
    void refreshCells();
    void showTargetTitle();
    void useLevel(int id);
    float innerHeight() const;

    eng::ui::TextField* maxLevelTextField = nullptr;
    eng::ui::Button* refreshBtn = nullptr;
    eng::ui::ScrollView* scrollView = nullptr;
    eng::ui::Slider* slider = nullptr;
    eng::ui::Text* curLevelTxt = nullptr;
    eng::ui::Button* targetBtn = nullptr;
    eng::ui::Text* curBallNumTxt = nullptr;
    eng::ui::Text* curLongNumTxt = nullptr;
    eng::ui::Text* curGoldNumTxt = nullptr;
    eng::ui::ListView* targetListView = nullptr;
    eng::Node* targetNode = nullptr;
    eng::Node* panelNode = nullptr;
    eng::ui::TextField* oddsField = nullptr;
    std::string oddsShownAtStart;
    EditView* editView = nullptr;
    int selectId = 1;
    int curUseId = -1;
    int targetType = 0;
    [[maybe_unused]] int nyanState = 0;  // kept from the editor's data model; nothing reads it
    std::vector<eng::ui::Widget*> cells;
    eng::ui::Widget* highlightedCell = nullptr;
    int levelCount = 0;
    bool updating = false;
    bool scrolling = false;
    std::vector<eng::ui::Widget*> targetTemplates;  // retained
    eng::ui::Widget* cellTemplate = nullptr;        // retained
};
