#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/balls/BaseBall.h"

namespace eng {
class DrawNode;
class Node;
namespace ui {
class ScrollView;
class Slider;
class TextField;
}  // namespace ui
}  // namespace eng
struct LevelData;

// The editor's bubble grid: a scrolling hex grid of real balls that the designer paints with the
// mouse. It keeps the placement rules of the multi-cell and special balls (slabs and their
// partners, helms two rings apart, one big coin with its satellites), applies the palette's state
// tools, counts balls, dragons and coins, fills and recolours at random, checks for balls nothing
// holds, keeps the nyan's start cell and hands the grid back as rows of kind words.
class MapAreaModule : public eng::Ref {
public:
    using StateTool = std::function<void(BaseBall*&)>;

    static MapAreaModule* create();
    ~MapAreaModule() override;

    static constexpr int kMaxRows = 100;
    static constexpr int kColumns = 11;
    static constexpr float kGridWidth = 715.f;
    static constexpr float kHitRadius = 32.5f;
    static constexpr float kRowScroll = 5629.165f;  // one row's share of the scroll percentage, × 100
    static constexpr int kNyanZOrder = 100000;
    static constexpr const char* kNotWholeTitle = "Slab or big coin not whole!";

    std::function<void(int balls, int loongs, int golds)> ballCountCallback;

    virtual eng::ui::ScrollView* getScrollView() const { return scrollView; }
    virtual void setScrollView(eng::ui::ScrollView* v) { scrollView = v; }
    virtual int getValidRowCount() const { return validRowCount; }
    virtual void setValidRowCount(int n) { validRowCount = n; }
    virtual int getBallCount() const { return ballCount; }
    virtual void setBallCount(int n) { ballCount = n; }
    virtual int getLoongCount() const { return loongCount; }
    virtual void setLoongCount(int n) { loongCount = n; }
    virtual int getGoldCount() const { return goldCount; }
    virtual void setGoldCount(int n) { goldCount = n; }
    virtual _Pos getNyanPos() const { return nyanPos; }
    virtual void setNyanPos(_Pos p) { nyanPos = p; }
    virtual StateTool getCurStateCallback() const { return curStateCallback; }
    virtual void setCurStateCallback(StateTool tool) { curStateCallback = std::move(tool); }
    virtual _Pos getBigGoldPos() const { return bigGoldPos; }
    virtual void setBigGoldPos(_Pos p) { bigGoldPos = p; }

    void initView(eng::Node* area);
    void updateView(int rows);
    int getRowCount() const { return static_cast<int>(balls.size()); }

    // Painting at a world point: the first cell within a ball's radius takes the kind word.
    void updateKind(const eng::Vec2& point, int kind);
    void updateBallState(_Pos cell, const eng::Vec2& position, int kind);
    void updateNyan(const eng::Vec2& point, bool remove);
    void updateValidRowState();
    void clearNyan();         // no nyan start cell, no marker
    void nextLine(int rows);  // the mouse wheel: whole rows; 0 only puts the slider in step

    void syncLevelData(const LevelData* level);
    void resetBallsVec();
    std::vector<std::vector<int>> getKindsVec() const;
    // The balls nothing holds, as the board would drop them, listed "[row,col]" in row order; a
    // non-empty list is also shown to the designer.
    std::string checkValid();
    bool capture(const std::string& folder);  // the grid as a PNG in the folder; false when not written
    // The centres and parts of slabs and big coins in rows of kind words that are not whole (a
    // part missing or without its centre), in row order.
    static std::vector<_Pos> brokenParts(const std::vector<std::vector<int>>& rows);
    static std::string listCells(const std::vector<_Pos>& cells);  // "[row,col]" one after another
    size_t getHiddenRowCount() const { return hiddenRows.size(); }

    std::vector<_Pos> getRingPosVec2(_Pos centre, int radius) const;
    bool validPos(_Pos p) const;
    BaseBall* ballAt(_Pos p) const;
    eng::Vec2 cellPosition(_Pos p) const;  // the cell's centre in the scroll view's inner container
    int nyanValue() const;                 // row × 1000 + column, −1001 without a nyan
    eng::Node* getNyanMarker() const { return nyanMarker; }

    void randomFill();     // empty cells of the rows in use become colourless colour balls
    void randomRecolor();  // colour balls take colours 1 .. the palette's chosen colour

private:
    MapAreaModule() = default;
    bool cellUnder(const eng::Vec2& point, _Pos& cell) const;  // the cell a window point falls on
    void setCell(_Pos cell, const eng::Vec2& position, int kind, int depth);
    void eraseCell(_Pos cell, int depth);
    void placeBall(_Pos cell, BaseBall* ball, const eng::Vec2& position);
    void removeBall(BaseBall* ball);
    void reportCounts();
    void clearHiddenCell(_Pos p);  // a part of a ball the grid shows, in the rows below it
    float innerHeight() const;
    void drawSlots();
    void showNyanMarker(_Pos cell, int z);
    void syncSlider();
    void onRandomFill(eng::Ref*) { randomFill(); }
    void onRandomColor(eng::Ref*) { randomRecolor(); }

    eng::ui::ScrollView* scrollView = nullptr;
    int validRowCount = 0;
    int ballCount = 0;
    int loongCount = 0;
    int goldCount = 0;
    _Pos nyanPos;
    StateTool curStateCallback;
    _Pos bigGoldPos;
    eng::Node* areaNode = nullptr;
    std::vector<std::vector<BaseBall*>> balls;  // retained while in the grid
    eng::ui::Slider* slider = nullptr;
    int curLevelId = -1;
    eng::Node* nyanMarker = nullptr;
    eng::DrawNode* slots = nullptr;
    bool loading = false;
    std::vector<std::vector<int>> hiddenRows;  // a tall level's rows below the grid's 100, kept as read
};
