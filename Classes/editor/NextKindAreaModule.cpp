/*
 * Runs a horizontal strip of square cells, each holding at most one ball as a child named "ball",
 * and turns it to and from a list of kind words. Painting at a point, loading a level and blanking
 * the strip all end in the same per-cell update, which either merges into the ball present or
 * replaces it. Reading back walks the cells from the left. The cell vector mirrors the list view's
 * items, so both must change together, and initView has to find the list before there are cells to
 * work on.
 */
#include "editor/NextKindAreaModule.h"

#include <algorithm>

#include "data/LevelData.h"
#include "editor/EditorUtils.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "game/balls/BallFactory.h"

NextKindAreaModule* NextKindAreaModule::create() {
    auto* m = new NextKindAreaModule();
    m->autorelease();
    return m;
}

void NextKindAreaModule::initView(eng::Node* area) {
    listView = dynamic_cast<eng::ui::ListView*>(editor::findNode(area, "list"));
    slider = dynamic_cast<eng::ui::Slider*>(editor::findNode(area, "slider"));
    if (!listView) return;
    // The mouse paints the strip; it scrolls by the wheel and the slider.
    listView->setTouchEnabled(false);
    listView->setScrollBarEnabled(false);
    listView->setDirection(eng::ui::ScrollView::Direction::HORIZONTAL);
    if (slider) {
        slider->addEventListener([this](eng::Ref*, eng::ui::Slider::EventType type) {
            if (type == eng::ui::Slider::EventType::ON_PERCENTAGE_CHANGED && listView)
                listView->jumpToPercentHorizontal(static_cast<float>(slider->getPercent()));
        });
    }
    // The vector is cleared along with the list, since updateView compares its size with the
    // wanted count and would otherwise build nothing.
    listView->removeAllItems();
    cells.clear();
    updateView(kCellCount);
    listView->jumpToLeft();
    if (slider) slider->setPercent(0);
}

void NextKindAreaModule::updateView(int count) {
    if (!listView || count < 1 || count == getCellCount()) return;
    while (getCellCount() > count) {
        listView->removeLastItem();
        cells.pop_back();
    }
    while (getCellCount() < count) {
        auto* cell = eng::ui::Widget::create();
        if (!cell) return;
        cell->ignoreContentAdaptWithSize(false);
        cell->setContentSize(eng::Size(kCellSize, kCellSize));
        const int i = getCellCount();
        cells.push_back(cell);
        listView->pushBackCustomItem(cell);
        // Positions are row 0 with columns from 1, so the cell at index 0 gets _Pos(0, 1).
        updateBallState(cell, _Pos(0, i + 1), 0);
    }
    listView->refreshView();
}

BaseBall* NextKindAreaModule::ballOf(int index) const {
    if (index < 0 || index >= getCellCount()) return nullptr;
    return dynamic_cast<BaseBall*>(cells[static_cast<size_t>(index)]->getChildByName("ball"));
}

void NextKindAreaModule::updateKind(const eng::Vec2& point, int kind) {
    for (int i = 0; i < getCellCount(); ++i) {
        eng::ui::Widget* cell = cells[static_cast<size_t>(i)];
        const eng::Size size = cell->getContentSize();
        // The centre is taken in world space, so the strip's current scroll is already accounted
        // for. The hit area is a circle of half a cell's size, and a point in a cell's corner
        // paints nothing.
        const eng::Vec2 centre = cell->convertToWorldSpace(eng::Vec2(size.width / 2.f, size.height / 2.f));
        if (centre.distance(point) > kCellSize / 2.f) continue;
        updateBallState(cell, _Pos(0, i + 1), kind);
        return;
    }
}

void NextKindAreaModule::updateBallState(eng::ui::Widget* cell, _Pos pos, int kind) {
    if (!cell) return;
    BaseBall* made = BallFactory::createBall(kind);
    // The old ball is still in place here, so a kind the factory can't build leaves the cell as it
    // was.
    if (!made) return;
    made->setName("ball");
    made->setPos(pos);
    const eng::Size size = cell->getContentSize();
    made->setPosition(size.width / 2.f, size.height / 2.f);
    auto* old = dynamic_cast<BaseBall*>(cell->getChildByName("ball"));
    // Only non-zero states are copied over, so painting a plain ball of the same type changes the
    // value but keeps the states already there.
    if (old && old->getKindType() == made->getKindType()) {
        // The ball stays: it takes the new colour and gains the states the new word has.
        old->setBallValue(made->getBallValue());
        const bool colour = old->getKindType() == BaseBall::KIND_COLOR;
        if (colour && made->getLoongState()) old->setLoongState(made->getLoongState());
        if (colour && made->getRandState()) old->setRandState(made->getRandState());
        if (made->getDefState()) old->setDefState(made->getDefState());
        if (made->getIceState()) old->setIceState(made->getIceState());
        if (made->getCloudState()) old->setCloudState(made->getCloudState());
        editor::showBlankColour(old);
        return;
    }
    if (old) old->removeFromParent();
    cell->addChild(made);
    editor::showBlankColour(made);
}

std::vector<int> NextKindAreaModule::getNextKinds() const {
    std::vector<int> kinds;
    for (int i = 0; i < getCellCount(); ++i) {
        BaseBall* b = ballOf(i);
        // The list ends at the first cell without a positive kind: cells 5, 0, 7 give just 5.
        if (!b || b->getKind() < 1) break;
        kinds.push_back(b->getKind());
    }
    return kinds;
}

void NextKindAreaModule::resetBalls() {
    for (int i = 0; i < getCellCount(); ++i) {
        eng::ui::Widget* cell = cells[static_cast<size_t>(i)];
        // Removing the old ball first forces a replacement; a merge could keep its states.
        if (auto* old = cell->getChildByName("ball")) old->removeFromParent();
        updateBallState(cell, _Pos(0, i + 1), 0);
    }
}

void NextKindAreaModule::syncLevelData(const LevelData* level) {
    resetBalls();
    if (!level) return;
    // Entries beyond the last cell are not shown, and cells beyond the last entry stay blank from
    // the reset.
    const int n = std::min(getCellCount(), static_cast<int>(level->nexts.size()));
    for (int i = 0; i < n; ++i)
        updateBallState(cells[static_cast<size_t>(i)], _Pos(0, i + 1), level->nexts[static_cast<size_t>(i)]);
}

void NextKindAreaModule::nextLine(int n) {
    if (!listView || cells.empty()) return;
    // One step is one cell's share of 100 percent: with 20 cells, n = 2 moves by 10.
    const float percent = std::clamp(listView->getScrolledPercentHorizontal() +
                                         100.f / static_cast<float>(getCellCount()) * static_cast<float>(n),
                                     0.f, 100.f);
    listView->jumpToPercentHorizontal(percent);
    if (slider) slider->setPercent(static_cast<int>(percent + 0.5f));
}
