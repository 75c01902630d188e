/*
 * Holds the editor's grid of balls and passes painting, loading, row changes and random fills
 * through setCell, which swaps balls and keeps slabs and big coins linked to their parts. Each
 * cell owns one retained ball, with a KIND_NULL ball standing for an empty cell, and the ball,
 * loong and gold counters follow the changes and go out through ballCountCallback. syncLevelData
 * lays a level's kind words into the grid and getKindsVec reads them back, with the rows beyond
 * kMaxRows carried aside in hiddenRows. initView comes first, since it builds the rows that the
 * other calls work on.
 */
#include "editor/MapAreaModule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "editor/EditorUtils.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/render/Image.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/RenderTexture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "game/balls/BallFactory.h"
#include "game/balls/GoldBigBall.h"
#include "game/balls/GoldBigSubBall.h"
#include "game/balls/SlabstoneBall.h"
#include "game/balls/SlabstoneSubBall.h"
#include "game/board/AimPredictor.h"
#include "game/board/BoardGeometry.h"
#include "ui/base/CsbNode.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kNyanCsb = "res/game/ui/Animation/anim97_FlySpirit.csb";
constexpr float kNyanScale = 0.85f;
// The rules call the operation again after clearing a multi-cell ball; it settles within a few
// rounds, and the bound only guards against a rule loop.
constexpr int kMaxRuleDepth = 12;

bool isMultiCellPart(const BaseBall* b) {
    if (!b) return false;
    const int t = b->getKindType();
    return t == BaseBall::KIND_SLABSTONE || t == BaseBall::KIND_SLABSTONE_SUB ||
           t == BaseBall::KIND_GOLD_BIG || t == BaseBall::KIND_GOLD_BIG_SUB;
}

bool isSlabPart(const BaseBall* b) {
    return b &&
           (b->getKindType() == BaseBall::KIND_SLABSTONE || b->getKindType() == BaseBall::KIND_SLABSTONE_SUB);
}

// Callers use these values as grid cells, not as offsets, so the ball's position is set before
// they are asked for. A ball of any other kind gives an empty list.
std::vector<_Pos> partnerCells(const BaseBall* b) {
    if (auto* slab = dynamic_cast<const SlabstoneBall*>(b)) return slab->getSubPosOffsetVec();
    if (auto* gold = dynamic_cast<const GoldBigBall*>(b)) return gold->getSubPosOffsetVec();
    return {};
}

void clearPartnerCells(BaseBall* b) {
    if (auto* slab = dynamic_cast<SlabstoneBall*>(b)) slab->setSubPosOffsetVec({});
    if (auto* gold = dynamic_cast<GoldBigBall*>(b)) gold->setSubPosOffsetVec({});
}

// _Pos() stands for "no centre": a part that is not linked yet, or a ball that is no part at all.
_Pos centreOf(const BaseBall* b) {
    if (auto* s = dynamic_cast<const SlabstoneSubBall*>(b)) return s->getCenterPos();
    if (auto* g = dynamic_cast<const GoldBigSubBall*>(b)) return g->getCenterPos();
    return _Pos();
}

void setCentre(BaseBall* b, _Pos centre) {
    if (auto* s = dynamic_cast<SlabstoneSubBall*>(b)) s->setCenterPos(centre);
    if (auto* g = dynamic_cast<GoldBigSubBall*>(b)) g->setCenterPos(centre);
}

// The editor grid as the board's own rules read it.
struct EditorGrid : board::AimGrid {
    const MapAreaModule& map;
    explicit EditorGrid(const MapAreaModule& m) : map(m) {}
    int rowCount() const override { return map.getRowCount(); }
    int kindAt(int r, int c) const override {
        BaseBall* b = map.ballAt(_Pos(r, c));
        // A missing ball and a KIND_NULL ball both read as 0, an empty cell to the board's rules.
        return b && b->getKindType() != BaseBall::KIND_NULL ? b->getKind() : 0;
    }
};

}  // namespace

MapAreaModule* MapAreaModule::create() {
    auto* m = new MapAreaModule();
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(m, callfuncO_selector(MapAreaModule::onRandomFill), "edit_random_map_balls");
    nc->addObserver(m, callfuncO_selector(MapAreaModule::onRandomColor), "dit_random_map_balls_color");
    m->autorelease();
    return m;
}

MapAreaModule::~MapAreaModule() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    for (auto& row : balls)
        for (BaseBall* b : row)
            if (b) {
                // placeBall took a reference besides the one the scroll view holds, so both are
                // given up here.
                b->removeFromParent();
                b->release();
            }
    if (nyanMarker) nyanMarker->release();
}

void MapAreaModule::initView(eng::Node* area) {
    areaNode = area;
    if (!area) return;
    if (auto* field = dynamic_cast<eng::ui::TextField*>(editor::findNode(area, "max_e"))) {
        field->setString(std::to_string(kMaxRows));
        field->setTextColor(editor::kInk);
        field->setCursorEnabled(true);
        eng::WeakRef<eng::ui::TextField> weak(field);
        field->addEventListener([this, weak](eng::Ref*, eng::ui::TextField::EventType type) {
            eng::ui::TextField* f = weak;
            if (!f) return;
            // A click starts a new number; Enter (or a click elsewhere) applies it.
            if (type == eng::ui::TextField::EventType::ATTACH_WITH_IME) f->setString("");
            if (type != eng::ui::TextField::EventType::DETACH_WITH_IME) return;
            // A number above the grid's 100 rows builds all 100; anything else leaves the grid.
            long rows = 0;
            if (!editor::parsePositive(f->getString(), rows)) {
                f->setString(std::to_string(getRowCount()));
                return;
            }
            updateView(static_cast<int>(std::min<long>(rows, kMaxRows)));
            f->setString(std::to_string(getRowCount()));
        });
    }
    scrollView = dynamic_cast<eng::ui::ScrollView*>(editor::findNode(area, "scroll"));
    slider = dynamic_cast<eng::ui::Slider*>(editor::findNode(area, "slider"));
    if (scrollView) {
        // The mouse paints on the grid; it scrolls by the wheel and the slider.
        scrollView->setTouchEnabled(false);
        scrollView->setScrollBarEnabled(false);
        scrollView->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
        slots = eng::DrawNode::create();
        // The sockets lie at -1 so that the balls are drawn over them.
        scrollView->addChild(slots, -1);
    }
    if (slider) {
        slider->addEventListener([this](eng::Ref*, eng::ui::Slider::EventType type) {
            if (type != eng::ui::Slider::EventType::ON_PERCENTAGE_CHANGED || !scrollView) return;
            scrollView->jumpToPercentVertical(static_cast<float>(slider->getPercent()));
        });
    }
    // The grid has no rows yet, so this call creates all of them and fills each cell with a
    // KIND_NULL ball.
    updateView(kMaxRows);
}

float MapAreaModule::innerHeight() const {
    // The height comes from balls.size(), so rows have to be added or removed before a position is
    // worked out.
    const float rows = static_cast<float>(std::max<size_t>(balls.size(), 1));
    const float viewH = scrollView ? scrollView->getContentSize().height : 0.f;
    return std::max(65.f + (rows - 1.f) * board::kRowPitch, viewH);
}

eng::Vec2 MapAreaModule::cellPosition(_Pos p) const {
    // Odd rows sit half a ball to the right: column 2 is at 162.5 in an even row and at 195 in an
    // odd one.
    const float x =
        (p.row & 1) ? 65.f + 65.f * static_cast<float>(p.col) : 32.5f + 65.f * static_cast<float>(p.col);
    // Rows are measured down from the top edge, so a change of height moves every ball; updateView
    // therefore sets all positions again.
    return eng::Vec2(x, innerHeight() - 32.5f - board::kRowPitch * static_cast<float>(p.row));
}

bool MapAreaModule::validPos(_Pos p) const {
    return p.row >= 0 && p.row < getRowCount() && p.col >= 0 && p.col < board::rowWidth(p.row);
}

// Null means a cell off the grid or one in a row updateView has just added; an empty cell in use
// gives a KIND_NULL ball instead.
BaseBall* MapAreaModule::ballAt(_Pos p) const {
    if (!validPos(p)) return nullptr;
    const auto& row = balls[static_cast<size_t>(p.row)];
    return static_cast<size_t>(p.col) < row.size() ? row[static_cast<size_t>(p.col)] : nullptr;
}

void MapAreaModule::updateView(int rows) {
    rows = std::min(rows, kMaxRows);
    if (rows < 0 || rows == getRowCount()) return;
    // The container first takes the new height, so rows added below sit at their final place.
    const int old = getRowCount();
    // A slab or big coin across the cut goes whole: no part is left without its centre.
    for (int r = rows; r < old; ++r)
        for (int c = 0; c < board::rowWidth(r); ++c)
            if (isMultiCellPart(ballAt(_Pos(r, c)))) setCell(_Pos(r, c), cellPosition(_Pos(r, c)), 0, 0);
    // The hidden rows follow directly below a full grid, so any cut would leave a gap between the
    // two; they are dropped with it. The message counts rows from 1, so the first hidden one is
    // row 101.
    if (rows < old && !hiddenRows.empty()) {
        char text[128];
        std::snprintf(text, sizeof text, "Rows %d to %zu of the level went with the cut", kMaxRows + 1,
                      kMaxRows + hiddenRows.size());
        showToast(text);
        hiddenRows.clear();
    }
    // removeBall leaves the counters alone, so each ball is taken off them by hand before its row
    // goes. Slabs and big coins that reached into these rows are already erased, while setCell
    // could still get at their parts above the cut.
    while (getRowCount() > rows) {
        for (BaseBall* b : balls.back())
            if (b) {
                if (b->getPos() == bigGoldPos) bigGoldPos = _Pos();
                if (b->getKindType() != BaseBall::KIND_NULL) --ballCount;
                if (b->getLoongState()) --loongCount;
                if (b->getKindType() == BaseBall::KIND_GOLD_SMALL) --goldCount;
                removeBall(b);
            }
        balls.pop_back();
    }
    // A marker on a removed row would keep a position that is no longer on the grid.
    if (nyanPos.row >= rows) clearNyan();
    // New cells start as null pointers; the loop below gives each its KIND_NULL ball through
    // setCell and only moves the balls already there.
    for (int r = old; r < rows; ++r) balls.emplace_back(static_cast<size_t>(board::rowWidth(r)), nullptr);
    if (scrollView) {
        scrollView->setInnerContainerSize(eng::Size(kGridWidth, innerHeight()));
        scrollView->jumpToTop();
    }
    for (int r = 0; r < getRowCount(); ++r)
        for (int c = 0; c < board::rowWidth(r); ++c) {
            BaseBall* b = balls[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (b)
                b->setPosition(cellPosition(_Pos(r, c)));
            else
                setCell(_Pos(r, c), cellPosition(_Pos(r, c)), 0, 0);
        }
    if (nyanMarker && validPos(nyanPos)) nyanMarker->setPosition(cellPosition(nyanPos));
    drawSlots();
    syncSlider();
    updateValidRowState();
}

void MapAreaModule::drawSlots() {
    if (!slots) return;
    slots->clear();
    // A faint socket under every cell, so the designer sees the grid's empty cells.
    for (int r = 0; r < getRowCount(); ++r)
        for (int c = 0; c < board::rowWidth(r); ++c) {
            const eng::Vec2 p = cellPosition(_Pos(r, c));
            // Every tenth row is brighter, the first being row index 9, which helps in counting
            // rows.
            slots->drawSolidCircle(p, 29.f, 24, eng::Color4F(1.f, 1.f, 1.f, (r % 10 == 9) ? 0.55f : 0.32f));
        }
}

bool MapAreaModule::cellUnder(const eng::Vec2& point, _Pos& cell) const {
    if (!scrollView) return false;
    // The point is taken into the inner container's space, so the scroll position is already
    // accounted for. A point farther than kHitRadius from each centre hits nothing and leaves cell
    // as it was.
    const eng::Vec2 p = scrollView->getInnerContainer()->convertToNodeSpace(point);
    for (int r = 0; r < getRowCount(); ++r)
        for (int c = 0; c < board::rowWidth(r); ++c) {
            if (cellPosition(_Pos(r, c)).distance(p) > kHitRadius) continue;
            cell = _Pos(r, c);
            return true;
        }
    return false;
}

void MapAreaModule::updateKind(const eng::Vec2& point, int kind) {
    _Pos cell;
    if (!cellUnder(point, cell)) return;
    updateBallState(cell, cellPosition(cell), kind);
    // setCell does not look for the last filled row; its callers do that once, after their last
    // change.
    updateValidRowState();
}

void MapAreaModule::updateBallState(_Pos cell, const eng::Vec2& position, int kind) {
    setCell(cell, position, kind, 0);
}

// Overwrites the cell's pointer without looking at it, so a ball already there has to go through
// removeBall first. The grid's own reference keeps the ball alive apart from its parent.
void MapAreaModule::placeBall(_Pos cell, BaseBall* ball, const eng::Vec2& position) {
    ball->setPosition(position);
    ball->retain();
    if (scrollView) scrollView->addChild(ball);
    balls[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.col)] = ball;
    editor::showBlankColour(ball);
}

void MapAreaModule::removeBall(BaseBall* ball) {
    ball->removeFromParent();
    ball->release();
}

// The depth is handed on, so a chain of erasures that trigger each other still ends at
// kMaxRuleDepth.
void MapAreaModule::eraseCell(_Pos cell, int depth) {
    if (validPos(cell)) setCell(cell, cellPosition(cell), 0, depth + 1);
}

// Puts one kind word into a cell. The checks that can refuse it come first, then one branch
// decides whether the old ball is changed in place or replaced, and the end lays the parts of a
// slab or big coin. Clearing such a ball changes the cells around it, so those branches start over
// with depth + 1 instead of going on with what they had read.
void MapAreaModule::setCell(_Pos cell, const eng::Vec2& position, int kind, int depth) {
    if (depth > kMaxRuleDepth || !validPos(cell)) return;
    BaseBall* made = BallFactory::createBall(kind);
    if (!made) {
        char text[96];
        std::snprintf(text, sizeof text, "updateBallState:dstBall create fail, not exist kind: %d", kind);
        showToast(text);
        return;
    }
    made->setPos(cell);
    const BaseBall::KindType type = made->getKindType();
    BaseBall* old = ballAt(cell);

    // A slab's partners may not fall on another slab; its own partners (a slab repainted) are free.
    if (type == BaseBall::KIND_SLABSTONE && !loading) {
        for (const _Pos& p : partnerCells(made)) {
            BaseBall* there = ballAt(p);
            // Parts that already belong to this cell are its own and do not count as another slab.
            // A slab's centre has no link, so it blocks like a foreign part.
            if (!isSlabPart(there) || p == cell || centreOf(there) == cell) continue;
            showToast("updateBallState:dstBall create Kind_Slabstone fail, exist Slab stone");
            return;
        }
    }

    // Only a row being built by updateView gets here, with kind 0, so no parts have to be laid.
    if (!old) {
        placeBall(cell, made, position);
        if (type != BaseBall::KIND_NULL) ++ballCount;
        reportCounts();
        return;
    }

    // These rules hold for painting alone; a loading level places its helms as they are written.
    // On the top row or at either end of a row the helm is refused without a message, while a helm
    // within two rings or a slab within one is named in a toast.
    if (type == BaseBall::KIND_HELM && !loading && old->getKindType() != BaseBall::KIND_HELM) {
        if (cell.row == 0 || cell.col == 0 || cell.col == board::rowWidth(cell.row) - 1) return;
        for (int r = 1; r <= 2; ++r)
            for (const _Pos& p : getRingPosVec2(cell, r)) {
                BaseBall* there = ballAt(p);
                if (!there) continue;
                char text[96];
                if (there->getKindType() == BaseBall::KIND_HELM) {
                    std::snprintf(text, sizeof text,
                                  "Add Helm Fail: invalid pos(%d, %d), exist HelmBall in two rings", p.row,
                                  p.col);
                    showToast(text);
                    return;
                }
                if (r == 1 && isSlabPart(there)) {
                    std::snprintf(text, sizeof text,
                                  "Add Helm Fail: invalid pos(%d, %d), exist SlabstoneBall in one rings",
                                  p.row, p.col);
                    showToast(text);
                    return;
                }
            }
    }

    // From here on, now tells what happens to the cell: still set, the old ball stays and has been
    // changed; null, it is replaced by made further down.
    BaseBall* now = old;
    // With a state tool chosen, a paint hands the ball to the tool and ignores the kind; kind 0
    // still erases.
    if (curStateCallback && !loading && kind != 0) {
        // A tool changes only a ball that is there.
        if (old->getKindType() == BaseBall::KIND_NULL) return;
        // The ball leaves the counters before the tool runs and is counted again at the end, so a
        // tool that changes the loong state keeps loongCount right.
        if (old->getLoongState()) --loongCount;
        --ballCount;
        curStateCallback(now);
    } else if (old->getKindType() == type) {
        if (old->getLoongState()) --loongCount;
        if (type != BaseBall::KIND_NULL) --ballCount;
        if ((type == BaseBall::KIND_SLABSTONE || type == BaseBall::KIND_GOLD_BIG) &&
            old->getBallValue() != made->getBallValue()) {
            // A slab turned another way: its old partners go before the new ones are laid.
            for (const _Pos& p : partnerCells(old)) {
                BaseBall* there = ballAt(p);
                if (there && centreOf(there) == cell) {
                    // The link is cut first; a part that still knew its centre would take this
                    // slab away when erased.
                    setCentre(there, _Pos());
                    eraseCell(p, depth);
                }
            }
        }
        // The ball takes the new word's colour and states; a palette ball has none, so painting clears them.
        old->clearAllStates();
        old->setBallValue(made->getBallValue());
        old->setLoongState(made->getLoongState());
        old->setDefState(made->getDefState());
        old->setRandState(made->getRandState());
        old->setIceState(made->getIceState());
        old->setCloudState(made->getCloudState());
        old->setColorState(made->getColorState());
        old->setKnotState(made->getKnotState());
        old->setPos(cell);
        editor::showBlankColour(old);
    } else if (type == BaseBall::KIND_GOLD_BIG && !(cell.row >= 1 && cell.col >= 1 && cell.col <= 8)) {
        // Row 0, column 0 and columns past 8 take no big coin, in a loading level either; the cell
        // keeps what it had.
        return;
    } else if (type == BaseBall::KIND_GOLD_BIG && validPos(bigGoldPos)) {
        // One big coin on the grid: the one there goes, with its satellites.
        const _Pos was = bigGoldPos;
        // Cleared before the second setCell, which would otherwise come back to this branch. In a
        // level with two big coins, the one read later is kept.
        bigGoldPos = _Pos();
        BaseBall* there = ballAt(was);
        if (there && there->getKindType() == BaseBall::KIND_GOLD_BIG) eraseCell(was, depth);
        setCell(cell, position, kind, depth + 1);
        return;
    } else if (old->getKindType() == BaseBall::KIND_SLABSTONE ||
               old->getKindType() == BaseBall::KIND_GOLD_BIG) {
        const std::vector<_Pos> partners = partnerCells(old);
        // The list is copied, then emptied: when setCell starts over on this cell it finds no
        // partners, clears nothing and goes on to the plain replacement.
        clearPartnerCells(old);
        if (old->getKindType() == BaseBall::KIND_GOLD_BIG && bigGoldPos == cell) bigGoldPos = _Pos();
        bool cleared = false;
        for (const _Pos& p : partners) {
            BaseBall* there = ballAt(p);
            if (!there) {
                // A slab near the bottom of a full grid can have parts in the hidden rows, where
                // there is no ball to erase, only a word.
                clearHiddenCell(p);
                continue;
            }
            // Without its link the part is erased like any other ball and does not lead back to
            // this centre.
            if (centreOf(there) == cell) setCentre(there, _Pos());
            eraseCell(p, depth);
            cleared = true;
        }
        if (cleared) {
            setCell(cell, position, kind, depth + 1);
            return;
        }
        now = nullptr;
    } else if ((old->getKindType() == BaseBall::KIND_SLABSTONE_SUB ||
                old->getKindType() == BaseBall::KIND_GOLD_BIG_SUB) &&
               validPos(centreOf(old))) {
        // Erasing or painting over one part of a slab or big coin takes the whole ball away.
        const _Pos centre = centreOf(old);
        // Cutting this link makes sure the last call sees an ordinary ball, even if the centre
        // named here holds no slab or coin. Erasing the centre clears the other parts.
        setCentre(old, _Pos());
        eraseCell(centre, depth);
        setCell(cell, position, kind, depth + 1);
        return;
    } else {
        // Any other ball, a part without a valid centre included, is simply swapped.
        now = nullptr;
    }

    if (!now) {
        old = ballAt(cell);
        // What leaves is taken off all the counters here. goldCount is settled at once below,
        // because only a swap changes it; the other two are raised at the end, where the changed
        // and the swapped balls meet.
        if (old->getKindType() != BaseBall::KIND_NULL) --ballCount;
        if (old->getLoongState()) --loongCount;
        if (old->getKindType() == BaseBall::KIND_GOLD_SMALL) --goldCount;
        if (old->getKindType() == BaseBall::KIND_GOLD_BIG && bigGoldPos == cell) bigGoldPos = _Pos();
        removeBall(old);
        placeBall(cell, made, position);
        if (type == BaseBall::KIND_GOLD_SMALL) ++goldCount;
        if (type == BaseBall::KIND_GOLD_BIG) bigGoldPos = cell;
        now = made;
    }

    // A slab lays its partners and a big coin its satellites, each linked back to it.
    const BaseBall::KindType held = now->getKindType();
    // This runs for a ball changed in place too, so a turned slab gets its new parts here.
    if (held == BaseBall::KIND_SLABSTONE || held == BaseBall::KIND_GOLD_BIG) {
        const bool slab = held == BaseBall::KIND_SLABSTONE;
        const int partnerKind = slab ? BaseBall::KIND_SLABSTONE_SUB : BaseBall::KIND_GOLD_BIG_SUB;
        // A satellite laid over a slab's part takes the whole slab away, which can empty a cell
        // laid before it: a second pass fills what the first left, so the big coin stays whole.
        for (int pass = 0; pass < (slab ? 1 : 2); ++pass)
            for (const _Pos& p : partnerCells(now)) {
                BaseBall* there = ballAt(p);
                // Another slab's centre is left alone, so a level file with overlapping slabs does
                // not lose one to the other at this point.
                if (!there || (slab && there->getKindType() == BaseBall::KIND_SLABSTONE)) continue;
                if (there->getKindType() == partnerKind && centreOf(there) != cell) {
                    setCentre(there, _Pos());  // an unlinked part (a level file's) joins this ball
                } else if (there->getKindType() != partnerKind) {
                    // Laying the part runs the whole of setCell for that cell, so whatever stood
                    // there is cleared by the same rules.
                    setCell(p, cellPosition(p), partnerKind, depth + 1);
                }
                BaseBall* partner = ballAt(p);
                // Looked up and tested again because the nested call may have refused, for
                // instance at the depth limit.
                if (partner && partner->getKindType() == partnerKind) setCentre(partner, cell);
            }
    }
    // Nested calls may have put another ball in this cell, so the pointer held so far is not
    // trusted for the count.
    now = ballAt(cell);
    if (now && now->getKindType() != BaseBall::KIND_NULL) ++ballCount;
    if (now && now->getLoongState()) ++loongCount;
    // Nested calls have reported while this ball was still uncounted; this report comes after them
    // and carries the full numbers.
    reportCounts();
}

void MapAreaModule::clearHiddenCell(_Pos p) {
    // Hidden rows continue the grid only while it has all its rows. Row 101 is then hiddenRows[1],
    // and a 0 there empties the cell.
    if (getRowCount() != kMaxRows || p.row < kMaxRows || p.col < 0) return;
    const size_t row = static_cast<size_t>(p.row - kMaxRows);
    if (row < hiddenRows.size() && static_cast<size_t>(p.col) < hiddenRows[row].size())
        hiddenRows[row][static_cast<size_t>(p.col)] = 0;
}

// Works on kind words and not on the grid, so the hidden rows can be tested too. The first pass
// asks each centre for its cells and marks the parts found there; the second reports parts that no
// centre marked. A slab with one part missing is listed once, by its centre, since its remaining
// parts are marked.
std::vector<_Pos> MapAreaModule::brokenParts(const std::vector<std::vector<int>>& rows) {
    auto typeAt = [&rows](_Pos p) {
        // A cell off the map has type -1, which matches no part, so a slab reaching over the edge
        // counts as broken.
        if (p.row < 0 || p.col < 0 || static_cast<size_t>(p.row) >= rows.size()) return -1;
        const auto& row = rows[static_cast<size_t>(p.row)];
        return static_cast<size_t>(p.col) < row.size() && p.col < board::rowWidth(p.row)
                   ? kindword::field(row[static_cast<size_t>(p.col)], kindword::kTypeShift,
                                     kindword::kTypeBits)
                   : -1;
    };
    std::vector<_Pos> broken;
    std::vector<_Pos> claimed;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const _Pos cell(static_cast<int>(r), static_cast<int>(c));
            const int type = typeAt(cell);
            if (type != BaseBall::KIND_SLABSTONE && type != BaseBall::KIND_GOLD_BIG) continue;
            const int partType =
                type == BaseBall::KIND_SLABSTONE ? BaseBall::KIND_SLABSTONE_SUB : BaseBall::KIND_GOLD_BIG_SUB;
            BaseBall* ball = BallFactory::createBall(rows[r][c]);
            if (!ball) continue;
            // The ball exists only to work out its cells; it never enters the grid.
            ball->setPos(cell);
            bool whole = true;
            for (const _Pos& p : partnerCells(ball)) {
                if (typeAt(p) == partType)
                    claimed.push_back(p);
                else
                    whole = false;
            }
            if (!whole) broken.push_back(cell);
        }
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const _Pos cell(static_cast<int>(r), static_cast<int>(c));
            const int type = typeAt(cell);
            if (type != BaseBall::KIND_SLABSTONE_SUB && type != BaseBall::KIND_GOLD_BIG_SUB) continue;
            if (std::find(claimed.begin(), claimed.end(), cell) == claimed.end()) broken.push_back(cell);
        }
    // The two passes add centres first and parts after them; sorting puts the list in reading
    // order.
    std::sort(broken.begin(), broken.end(),
              [](_Pos a, _Pos b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    return broken;
}

// Gives text such as "[3,4][5,0]", with rows and columns from 0. No cells give an empty string,
// which checkValid takes as "nothing wrong".
std::string MapAreaModule::listCells(const std::vector<_Pos>& cells) {
    std::string list;
    for (const _Pos& p : cells) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "[%d,%d]", p.row, p.col);
        list += entry;
    }
    return list;
}

void MapAreaModule::reportCounts() {
    if (ballCountCallback) ballCountCallback(ballCount, loongCount, goldCount);
}

std::vector<_Pos> MapAreaModule::getRingPosVec2(_Pos centre, int radius) const {
    return board::ringCells(centre, radius);
}

void MapAreaModule::updateValidRowState() {
    // The search runs from the bottom and stops at the first row with a ball. It is a count, so a
    // last ball in row index 7 gives 8, and an empty grid gives 0.
    validRowCount = 0;
    for (int r = getRowCount() - 1; r >= 0 && validRowCount == 0; --r)
        for (BaseBall* b : balls[static_cast<size_t>(r)])
            if (b && b->getKindType() != BaseBall::KIND_NULL) {
                validRowCount = r + 1;
                break;
            }
    if (auto* text = dynamic_cast<eng::ui::Text*>(editor::findNode(areaNode, "valid"))) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "% 3d", validRowCount);
        text->setString(buf);
    }
}

void MapAreaModule::syncSlider() {
    if (!scrollView || !slider) return;
    slider->setPercent(static_cast<int>(scrollView->getScrolledPercentVertical() + 0.5f));
}

void MapAreaModule::nextLine(int rows) {
    if (!scrollView) return;
    // A grid no taller than its view does not scroll; the slider stays at the top.
    const float travel = scrollView->getInnerContainerSize().height - scrollView->getContentSize().height;
    if (travel > 0.f && rows != 0) {
        // Dividing by the travel makes a step the same distance on screen whatever the grid's
        // height; a percentage alone would jump farther on a tall grid.
        const float percent =
            scrollView->getScrolledPercentVertical() + kRowScroll / travel * static_cast<float>(rows);
        scrollView->jumpToPercentVertical(std::clamp(percent, 0.f, 100.f));
    }
    syncSlider();
}

void MapAreaModule::showNyanMarker(_Pos cell, int z) {
    if (!nyanMarker) {
        CsbNode* marker = CsbNode::create(kNyanCsb, false);
        // If the marker cannot be made, nyanPos keeps its old value, so the saved nyan does not
        // change either.
        if (!marker) return;
        marker->setScale(kNyanScale);
        marker->play("wait", true);
        // The marker is kept and moved on later calls; clearNyan gives this reference back.
        marker->retain();
        nyanMarker = marker;
    }
    if (!nyanMarker->getParent() && scrollView) scrollView->addChild(nyanMarker, z);
    nyanPos = cell;
    nyanMarker->setPosition(cellPosition(cell));
}

void MapAreaModule::updateNyan(const eng::Vec2& point, bool remove) {
    _Pos cell;
    if (!cellUnder(point, cell)) return;
    if (!remove && cell.row == 0) {
        // A nyan value below 1000 means "no nyan" to the game.
        showToast("The nyan cannot start on the top row");
    } else if (!remove) {
        showNyanMarker(cell, kNyanZOrder);
    } else {
        clearNyan();
    }
}

void MapAreaModule::clearNyan() {
    if (nyanMarker) {
        nyanMarker->removeFromParent();
        nyanMarker->release();
        // A null pointer makes the next showNyanMarker build a new marker, and keeps the
        // destructor from releasing this one twice.
        nyanMarker = nullptr;
    }
    nyanPos = _Pos();
}

int MapAreaModule::nyanValue() const {
    // Row 12, column 3 becomes 12003, and syncLevelData splits it the same way. Without a marker
    // the value is -1001, which EditView also uses for a level without a nyan.
    return validPos(nyanPos) ? nyanPos.row * 1000 + nyanPos.col : -1001;
}

// Writes only the cells the level's map has. Balls outside it stay, and so do hidden rows unless
// the level brings its own, so a grid that is to show this level alone has to be emptied first by
// a call with null.
void MapAreaModule::syncLevelData(const LevelData* level) {
    if (!level) {
        resetBallsVec();
        return;
    }
    // Loading the same level again leaves the scroll position where the designer had it.
    if (level->id != curLevelId) {
        curLevelId = level->id;
        if (scrollView) scrollView->jumpToTop();
        syncSlider();
    }
    bigGoldPos = _Pos();
    // The tool is set aside, or setCell would apply it to the old balls and not place the level's
    // words. The member is set to null because a moved std::function may still hold something.
    StateTool tool = std::move(curStateCallback);
    curStateCallback = nullptr;
    // Turns off the checks meant for painting, which could refuse parts of a level as it is filled
    // in cell by cell.
    loading = true;
    // A level taller than the grid gets all the grid's rows; the rows below are kept as they are
    // and saved back with it.
    const int rows = static_cast<int>(std::min<size_t>(level->map.size(), kMaxRows));
    if (level->map.size() > static_cast<size_t>(kMaxRows)) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "Level %d has %zu rows; the editor shows the first %d and keeps the rest as they are",
                      level->id, level->map.size(), kMaxRows);
        showToast(text);
        // Hidden rows count only below a full grid, so a grid the designer made shorter first gets
        // all its rows back.
        updateView(kMaxRows);
        hiddenRows.assign(level->map.begin() + kMaxRows, level->map.end());
    }
    // The grid grows to fit the level but does not shrink to it.
    if (rows > getRowCount()) updateView(rows);
    // Cells come in reading order, so a part may be laid before its centre. It waits without a
    // link until setCell lays the centre and joins it; parts that come after the centre are
    // already there and are updated in place.
    for (int i = 0; i < rows; ++i) {
        const auto& row = level->map[static_cast<size_t>(i)];
        for (int j = 0; j < static_cast<int>(row.size()); ++j)
            if (ballAt(_Pos(i, j)))
                setCell(_Pos(i, j), cellPosition(_Pos(i, j)), row[static_cast<size_t>(j)], 0);
    }
    loading = false;
    curStateCallback = std::move(tool);
    // A level without a nyan (a value below 1000, as the game reads it) leaves none on screen either.
    const int nyan = level->nyan;
    // 12003 gives row 12, column 3. The test below needs more than 999 because smaller values mean
    // no nyan, and a row beyond the grid also leaves none.
    const _Pos cell(nyan / 1000, nyan % 1000);
    if (nyan > 999 && validPos(cell)) {
        showNyanMarker(cell, kNyanZOrder);
    } else {
        clearNyan();
    }
    updateValidRowState();
}

// Empties every cell and forgets the hidden rows; the number of rows, the nyan marker and
// curLevelId stay as they are.
void MapAreaModule::resetBallsVec() {
    hiddenRows.clear();
    for (int r = 0; r < getRowCount(); ++r)
        for (int c = 0; c < board::rowWidth(r); ++c) {
            BaseBall* b = ballAt(_Pos(r, c));
            // Parts first lose their link, so clearing one does not clear its centre's neighbours twice.
            if (b) setCentre(b, _Pos());
            if (b) clearPartnerCells(b);
        }
    bigGoldPos = _Pos();
    StateTool tool = std::move(curStateCallback);
    curStateCallback = nullptr;
    for (int r = 0; r < getRowCount(); ++r)
        for (int c = 0; c < board::rowWidth(r); ++c) setCell(_Pos(r, c), cellPosition(_Pos(r, c)), 0, 0);
    curStateCallback = std::move(tool);
    updateValidRowState();
}

std::vector<std::vector<int>> MapAreaModule::getKindsVec() const {
    std::vector<std::vector<int>> rows;
    for (const auto& row : balls) {
        std::vector<int> kinds;
        // Each visible row keeps its full width, with 0 for an empty cell, so a word's index is
        // its column.
        for (BaseBall* b : row) kinds.push_back(b ? b->getKind() : 0);
        rows.push_back(std::move(kinds));
    }
    // The rows below a full grid that the editor does not show.
    if (getRowCount() == kMaxRows) rows.insert(rows.end(), hiddenRows.begin(), hiddenRows.end());
    // Only empty rows at the end are dropped; one between filled rows stays, or the rows below
    // would move up. With balls in rows 0 to 2 the result has 3 rows, and an empty grid gives
    // none.
    while (!rows.empty() && std::all_of(rows.back().begin(), rows.back().end(), [](int k) { return k == 0; }))
        rows.pop_back();
    return rows;
}

std::string MapAreaModule::checkValid() {
    // The board's own rule, so the check agrees with what the game drops at the first turn.
    const EditorGrid grid(*this);
    // Loose balls are looked for in the rows on screen, while the test for broken parts below
    // covers the hidden rows too. The returned text holds the loose cells alone.
    const std::string list = listCells(board::looseCells(grid, {}));
    eng::NotificationCenter::getInstance()->postNotification("clear_ball_check");
    // A slab or big coin missing a part is a level the game cannot play as drawn: named first.
    const std::string broken = listCells(brokenParts(getKindsVec()));
    if (!broken.empty())
        editor::showMessageBox(broken + (list.empty() ? "" : "\nNothing holds: " + list), kNotWholeTitle);
    else if (!list.empty())
        editor::showMessageBox(list, "Not Valid BaseBall Position!");
    return list;
}

void MapAreaModule::randomFill() {
    // Filling stops at the last row that has a ball, so the level does not get longer. On an empty
    // grid last stays 0 and the top row alone is filled.
    int last = 0;
    for (int r = 0; r < getRowCount(); ++r)
        for (BaseBall* b : balls[static_cast<size_t>(r)])
            if (b && b->getKindType() != BaseBall::KIND_NULL) last = r;
    const float odds = GameData::getInstance()->getEditOdds();
    for (int r = 0; r <= last && r < getRowCount(); ++r)
        for (int c = 0; c < board::rowWidth(r); ++c) {
            BaseBall* b = ballAt(_Pos(r, c));
            // Balls already there are kept. The odds are a percentage: at 25, about one empty cell
            // in four gets a colour ball without a colour, which randomRecolor can colour later.
            if (!b || b->getKindType() != BaseBall::KIND_NULL) continue;
            // Drawn for every empty cell, so a seed gives the same grid whatever the odds.
            if (eng::random_real(0.0, 1.0) * 100.0 < static_cast<double>(odds))
                setCell(_Pos(r, c), cellPosition(_Pos(r, c)), kindword::colorBall(0), 0);
        }
    updateValidRowState();
}

void MapAreaModule::randomRecolor() {
    const int n = GameData::getInstance()->getCurSelColor();
    // The number is the count of colours to draw from: 3 gives values 1 to 3. Outside 1 to 7
    // nothing changes.
    if (n < 1 || n > 7) return;
    // The value is set on the ball directly, without setCell: the kind stays the same, so no
    // counter and no link has to follow.
    for (auto& row : balls)
        for (BaseBall* b : row)
            if (b && b->getKindType() == BaseBall::KIND_COLOR) b->setBallValue(eng::random_int(1, n));
}

bool MapAreaModule::capture(const std::string& folder) {
    if (!scrollView) return false;
    // Taking the inner container and not the scroll view puts the whole grid in the picture, the
    // rows scrolled out of sight included.
    eng::Image* image = eng::RenderTexture::captureNode(scrollView->getInnerContainer());
    if (!image) return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[96];
    // The name ends in fourteen digits of local time, from year to second, so the pictures of one
    // level sort in the order they were taken.
    std::snprintf(name, sizeof name, "level_%d_map_%04d%02d%02d%02d%02d%02d.png", curLevelId,
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return image->saveToFile(folder + "/" + name);
}
