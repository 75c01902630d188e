/*
 * Searches the grid breadth-first for the highest cell the nyan can reach, then turns such a cell
 * path into points to fly through. findFlyPath expands the ring of searchRing around each queued
 * cell and carries the whole path along with it, so the best candidate needs no walk back.
 * flightPoints straightens a path into runs. No state is kept between calls: the grid and the
 * obstacle test come in as callbacks.
 */
#include "game/board/NyanPath.h"

#include <cstdlib>

#include "game/board/BoardGeometry.h"

namespace nyan {

namespace {

struct Entry {
    _Pos cell;
    std::vector<_Pos> path;
};

bool validCell(_Pos p) {
    return p.row >= 0 && p.col >= 0 && p.col < board::rowWidth(p.row);
}

}  // namespace

std::vector<_Pos> searchRing(_Pos cell) {
    const int i = cell.row, j = cell.col;
    // Odd rows sit half a cell to the right, so the column offsets depend on the row's parity: (2,
    // 3) has (1, 3) and (1, 2) above it, while (3, 3) has (2, 4) and (2, 3).
    if (i % 2 == 0) return {{i - 1, j}, {i - 1, j - 1}, {i, j - 1}, {i + 1, j - 1}, {i + 1, j}, {i, j + 1}};
    return {{i - 1, j + 1}, {i - 1, j}, {i, j - 1}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
}

std::vector<_Pos> findFlyPath(const PathQuery& q) {
    const int r = q.nyan.row, c = q.nyan.col, rows = q.rowCount;
    auto occupied = [&q, rows](int row, int col) { return row < rows && q.hasBall && q.hasBall(row, col); };
    auto isFree = [&occupied](_Pos p) { return !occupied(p.row, p.col); };

    // The search stays above the row below the lowest ball (or just below the nyan, deeper).
    int lowest = -1;
    for (int row = rows - 1; row >= 0 && lowest < 0; --row)
        for (int col = 0; col < board::rowWidth(row); ++col)
            if (occupied(row, col)) {
                lowest = row;
                break;
            }
    const int low = lowest + 1;
    // With the lowest ball in row 6, a nyan in row 5 or 7 searches down to row 7, and one in row 9
    // down to row 10. No ball lies in limitRow itself, so the search can skip the lookup there.
    const int limitRow = low < r ? r + 1 : low;

    std::vector<_Pos> best;
    std::vector<Entry> frontier;
    if (q.atStart && r % 2 == 1) {
        // Hanging between (r, 4) and (r, 5): the first free cell on the middle line is where it goes
        // when nothing better is reachable.
        for (const _Pos p : {_Pos(r - 1, 5), _Pos(r, 5), _Pos(r + 1, 5)})
            if (validCell(p) && isFree(p)) {
                best = {p};
                break;
            }
        for (const _Pos p : {_Pos(r - 1, 5), _Pos(r, 4), _Pos(r, 5), _Pos(r + 1, 5)})
            if (validCell(p) && isFree(p)) frontier.push_back({p, {p}});
    } else {
        best = {q.nyan};
        if (occupied(r, c)) {
            // A shot landed in the nyan's own cell: it moves to the lowest free neighbour first.
            _Pos pick(-1, -1);
            // The strict comparison keeps the first neighbour on a tie: from (8, 4) with both
            // lower cells free it picks (9, 3), not (9, 4).
            for (const _Pos& n : searchRing(q.nyan))
                if (validCell(n) && isFree(n) && n.row > pick.row) pick = n;
            if (pick.row >= 1) best = {q.nyan, pick};
        }
        frontier.push_back({q.nyan, {q.nyan}});
    }

    std::vector<unsigned char> visited;
    auto mark = [&visited, limitRow](_Pos p) {
        if (p.row < 0 || p.row > limitRow || p.col < 0 || p.col >= board::kMaxCols) return;
        const size_t k = static_cast<size_t>(p.row * board::kMaxCols + p.col);
        if (visited.size() <= k) visited.resize(k + 1, 0);
        visited[k] = 1;
    };
    auto seen = [&visited](_Pos p) {
        const size_t k = static_cast<size_t>(p.row * board::kMaxCols + p.col);
        return k < visited.size() && visited[k];
    };
    for (const _Pos& p : best) mark(p);

    while (!frontier.empty()) {
        std::vector<Entry> next;
        for (const Entry& e : frontier) {
            mark(e.cell);
            for (const _Pos& n : searchRing(e.cell)) {
                if (n.row < 0 || n.col < 0 || n.row > limitRow || n.col >= board::rowWidth(n.row)) continue;
                if (seen(n)) continue;
                if (n.row < limitRow && occupied(n.row, n.col)) continue;
                std::vector<_Pos> path = e.path;
                path.push_back(n);
                // Marked when queued rather than when expanded, so a cell enters the frontier
                // once, by a path with the fewest steps.
                mark(n);
                if (!best.empty()) {
                    const _Pos& b = best.back();
                    const bool higher = n.row < b.row;
                    const bool shorter = n.row == b.row && path.size() < best.size();
                    // For a nyan in column 4, a cell in column 6 beats one in column 1 at the same
                    // height and path length, as 2 is less than 3.
                    const bool nearer = n.row == b.row && path.size() == best.size() &&
                                        std::abs(c - n.col) < std::abs(c - b.col);
                    if (higher || shorter || nearer) best = path;
                }
                next.push_back({n, std::move(path)});
            }
        }
        frontier.swap(next);
    }
    return best;
}

std::vector<eng::Vec2> flightPoints(const std::vector<_Pos>& path, const eng::Vec2& nyanAt,
                                    const std::function<bool(_Pos from, _Pos to)>& blocked) {
    std::vector<eng::Vec2> points;
    if (path.empty()) return points;
    auto centre = [](_Pos p) { return board::cellCentre(p.row, p.col); };
    const eng::Vec2 first = centre(path.front());
    if (!samePlace(nyanAt, first)) points.push_back(nyanAt);
    points.push_back(first);
    auto emit = [&points, &centre](_Pos from, _Pos to, int n) {
        // The run ends on the exact centre instead of an interpolated point, so rounding does not
        // carry into the next run. With n = 0, as for a path of one cell, nothing is added.
        const eng::Vec2 a = centre(from), b = centre(to);
        for (int i = 1; i < n; ++i)
            points.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)));
        if (n > 0) points.push_back(b);
    };
    size_t anchor = 0;
    int count = 0;
    for (size_t k = 1; k < path.size(); ++k) {
        // The test runs from the start of the current run, not from the previous cell. For cells A
        // to E with only A to D blocked, the points are A, the midpoint of A and C, C, the
        // midpoint of C and E, then E.
        if (!blocked || !blocked(path[anchor], path[k])) {
            ++count;
            continue;
        }
        emit(path[anchor], path[k - 1], count);
        anchor = k - 1;
        count = 1;
    }
    emit(path[anchor], path.back(), count);
    return points;
}

}  // namespace nyan
