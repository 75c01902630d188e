#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/balls/BaseBall.h"

namespace eng {
class Node;
namespace ui {
class ListView;
class Slider;
class Widget;
}  // namespace ui
}  // namespace eng
struct LevelData;

// The strip of forty preset next balls a level hands the shooter in order; painted with the mouse
// like the grid. The level's list ends at the first empty cell.
class NextKindAreaModule : public eng::Ref {
public:
    using StateTool = std::function<void(BaseBall*&)>;
    static NextKindAreaModule* create();
    static constexpr int kCellCount = 40;
    static constexpr float kCellSize = 65.f;

    virtual eng::ui::ListView* getListView() const { return listView; }
    virtual void setListView(eng::ui::ListView* v) { listView = v; }
    virtual StateTool getCurStateCallback() const { return curStateCallback; }
    virtual void setCurStateCallback(StateTool t) { curStateCallback = std::move(t); }

    void initView(eng::Node* area);
    void updateView(int cells);
    void updateKind(const eng::Vec2& point, int kind);
    void updateBallState(eng::ui::Widget* cell, _Pos pos, int kind);
    std::vector<int> getNextKinds() const;
    void resetBalls();
    void syncLevelData(const LevelData* level);
    void nextLine(int n);
    int getCellCount() const { return static_cast<int>(cells.size()); }
    BaseBall* ballOf(int index) const;

private:
    NextKindAreaModule() = default;
    StateTool curStateCallback;
    eng::ui::ListView* listView = nullptr;
    eng::ui::Slider* slider = nullptr;
    std::vector<eng::ui::Widget*> cells;
};
