#!/usr/bin/env python3
"""Writes the level sources of levels 11 and up (assets/levels/levelNNNNN.level) and their rows
in assets/db/levelData.json from the designs below: a board shape, a colour pattern, the number of
colours, the goal and the dragons' places, rising by chapter. Levels 1 to 10 are hand-made and are
kept as they are, but for the tutorial cards this file gives them (HAND_COURSES).

    tools/levelgen/levelgen.py                     # writes the sources and the table
    tools/levelgen/levelgen.py --tune R1 [R2...]   # also sets shots and star scores from results
                                                   # tables of plombaro-autoplay --table (one a seed)
    tools/levelgen/levelgen.py --reshoot           # forgets the shots (calibrate with 99 shots)
    tools/levelgen/levelgen.py --order R1 [R2...]  # puts each chapter's designs in the order of
                                                   # the shots they took (then calibrate again)

A calibration, from the repository's root (tools/levelgen/play-seeds.sh plays the seeds side by
side; tools/levelgen/curve.py prints the curve and draws its picture):

    tools/levelgen/levelgen.py --reshoot && cmake --build --preset release
    tools/levelgen/play-seeds.sh build/calibration 1 2 3 4 5 6 7 8 9 42 99 1234 2027 31337
    tools/levelgen/levelgen.py --reshoot --tune build/calibration/seed-*.txt
    cmake --build --preset release
    tools/levelgen/curve.py build/calibration/seed-*.txt

Shots and star scores come from tools/levelgen/tuning.json (level -> shots, score stages), which
--tune rewrites from the automated player's results: the shots give the hardest seed some room
(less as the levels rise, so that the share of its shots a level takes rises through the set) and
three stars ask for a share of the shots to be left over, since each leftover shot scores 1000
more than the one before it at the level's end.
"""

import argparse
import json
import math
import os
import random
import statistics
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = os.path.join(ROOT, "assets", "levels")
TABLE = os.path.join(ROOT, "assets", "db", "levelData.json")
TUNING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tuning.json")
ORDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "order.json")

FIRST, LAST = 11, 160
ROOF_ROWS = 2  # the rows coloured in short runs at the top of every board
ROOM_FIRST, ROOM_LAST = 2.9, 1.15  # shots given per shot the hardest seed needed, at 11 and at 160
COLOURS = "RBYGPCO"
CENTRE_X = 5.0
ROW_H = 0.866


def width(r):
    return 11 if r % 2 == 0 else 10


def cell_x(r, c):
    return c + (0.5 if r % 2 else 0.0)


def neighbours(r, c):
    odd = r % 2
    for dr, dc in ((0, -1), (0, 1), (-1, -1 + odd), (-1, odd), (1, -1 + odd), (1, odd)):
        rr, cc = r + dr, c + dc
        if rr >= 0 and 0 <= cc < width(rr):
            yield rr, cc


# --- shapes: which cells of a board of `rows` rows hold a ball --------------------------------

def shape_wall(r, x, rows):
    return True


def shape_vee(r, x, rows):  # wide at the top, a point at the bottom
    return abs(x - CENTRE_X) <= 5.6 - r * 5.0 / max(1, rows - 1)


def shape_hang(r, x, rows):  # a narrow neck at the top holding a wide body: cut the neck
    return abs(x - CENTRE_X) <= 2.1 + r * 3.4 / max(1, rows - 1)


def shape_diamond(r, x, rows):
    mid = (rows - 1) / 2.0
    return abs(x - CENTRE_X) / 5.6 + abs(r - mid) / (mid + 0.6) <= 1.0 or r < 2 and abs(x - CENTRE_X) < 2.1


def shape_hourglass(r, x, rows):  # a waist in the middle: cut it and the lower half falls
    mid = (rows - 1) / 2.0
    return abs(x - CENTRE_X) <= 1.3 + 4.3 * abs(r - mid) / max(1.0, mid)


def shape_pillars(r, x, rows):  # two legs holding a bridge at the bottom
    if r < 2 or r >= rows - 2:
        return True
    return x <= 2.6 or x >= 7.4


def shape_arch(r, x, rows):  # a roof and two legs around a pocket
    if r < 2:
        return True
    if r >= rows - 1:
        return x <= 3.1 or x >= 6.9
    return x <= 2.1 or x >= 7.9 or (r >= rows - 3 and abs(x - CENTRE_X) >= 1.6)


def shape_chandelier(r, x, rows):  # three strings, each holding a lamp
    if r == 0:
        return abs(x - 1.5) < 0.6 or abs(x - CENTRE_X) < 0.6 or abs(x - 8.5) < 0.6
    body = rows - 3
    if r < body:
        return abs(x - 1.5) < 0.6 or abs(x - CENTRE_X) < 0.6 or abs(x - 8.5) < 0.6
    return abs(x - 1.5) < 1.6 or abs(x - CENTRE_X) < 1.6 or abs(x - 8.5) < 1.6


def shape_ring(r, x, rows):  # a hoop under the roof with a hollow middle
    if r == 0:
        return True
    mid = rows / 2.0
    d = math.hypot((x - CENTRE_X) / 5.4, (r - mid) / (mid + 0.2))
    return 0.48 <= d <= 1.0


def shape_heart(r, x, rows):
    u = (x - CENTRE_X) / 5.2
    v = 1.15 - 2.3 * r / max(1, rows - 1)
    return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0 or r == 0 and abs(x - CENTRE_X) > 1.5


def shape_zigzag(r, x, rows):  # a snake down the board
    if r == 0:
        return True
    return abs(x - (CENTRE_X + 3.3 * math.sin(r * 0.75))) <= 2.6


def shape_pockets(r, x, rows):  # a wall with holes to bounce into
    c = int(round(x - (0.5 if r % 2 else 0)))
    return not (r % 3 == 2 and c % 4 == 1) and not (r % 3 == 0 and r > 0 and c % 4 == 3)


def shape_stairs(r, x, rows):  # steps falling to the right
    return x <= 4.5 + (rows - r) * 6.5 / rows or r < 2


def shape_islands(r, x, rows):  # lumps hanging from a roof
    if r < 2:
        return True
    for cx in (1.8, CENTRE_X, 8.2):
        cy = 2 + (rows - 2) * (0.55 if cx == CENTRE_X else 0.4)
        if math.hypot((x - cx) / 1.9, (r - cy) / ((rows - 2) * 0.5)) <= 1.0:
            return True
    return False


def shape_cross(r, x, rows):
    mid = (rows - 1) / 2.0
    return r < 1 or abs(x - CENTRE_X) <= 1.6 or abs(r - mid) <= 1.2


def shape_cups(r, x, rows):  # two cups that catch what falls from a shot into them
    if r < 1 or r >= rows - 1:
        return True
    return x <= 1.1 or x >= 8.9 or abs(x - CENTRE_X) <= 0.6 or r >= rows - 2


SHAPES = {
    "wall": shape_wall, "vee": shape_vee, "hang": shape_hang, "diamond": shape_diamond,
    "hourglass": shape_hourglass, "pillars": shape_pillars, "arch": shape_arch,
    "chandelier": shape_chandelier, "ring": shape_ring, "heart": shape_heart, "zigzag": shape_zigzag,
    "pockets": shape_pockets, "stairs": shape_stairs, "islands": shape_islands, "cross": shape_cross,
    "cups": shape_cups,
}


# --- colour patterns: a colour index for a cell ------------------------------------------------

# `fine` (0 early, 1 later) thins the stripes and rings: smaller groups, more shots to place well.

def pat_bands(r, c, x, n, fine):
    return (r // (2 - fine)) % n


def pat_columns(r, c, x, n, fine):
    return int(x // (2 - 0.5 * fine)) % n


def pat_diagonal(r, c, x, n, fine):
    return int((x + r * 0.5) // (2 - 0.5 * fine)) % n


def pat_mirror(r, c, x, n, fine):
    return int(abs(x - CENTRE_X) // (1.6 - 0.5 * fine) + r // (3 - fine)) % n


def pat_rings(r, c, x, n, fine):
    return int(math.hypot(x - CENTRE_X, r * ROW_H) // (1.7 - 0.6 * fine)) % n


def pat_checker(r, c, x, n, fine):
    return (int(x // (3 - fine)) + (r // (2 - fine))) % n


PATTERNS = {
    "bands": pat_bands, "columns": pat_columns, "diagonal": pat_diagonal, "mirror": pat_mirror,
    "rings": pat_rings, "checker": pat_checker,
}


def clusters(cells, n, rng, size_lo, size_hi):
    """Colours the cells in clumps of size_lo..size_hi grown from a seeded start, each clump a
    colour unlike the clumps it touches where it can be."""
    colour = {}
    order = sorted(cells)
    for start in order:
        if start in colour:
            continue
        want = rng.randint(size_lo, size_hi)
        clump = [start]
        frontier = [start]
        seen = {start}
        while frontier and len(clump) < want:
            cur = frontier.pop(rng.randrange(len(frontier)))
            for nb in neighbours(*cur):
                if nb in cells and nb not in colour and nb not in seen and len(clump) < want:
                    seen.add(nb)
                    clump.append(nb)
                    frontier.append(nb)
        touching = {colour[nb] for p in clump for nb in neighbours(*p) if nb in colour}
        free = [i for i in range(n) if i not in touching] or list(range(n))
        pick = rng.choice(free)
        for p in clump:
            colour[p] = pick
    return colour


# --- levels -------------------------------------------------------------------------------------

def connected(cells):
    """Only the cells that hang from the top row: a ball held by nothing would fall at once."""
    keep = set()
    stack = [p for p in cells if p[0] == 0]
    keep.update(stack)
    while stack:
        cur = stack.pop()
        for nb in neighbours(*cur):
            if nb in cells and nb not in keep:
                keep.add(nb)
                stack.append(nb)
    return keep


def build_board(design, rng):
    rows = design["rows"]
    shape = SHAPES[design["shape"]]
    cells = set()
    for r in range(rows):
        for c in range(width(r)):
            if shape(r, cell_x(r, c), rows):
                cells.add((r, c))
    if design.get("mirrored"):
        cells = {(r, width(r) - 1 - c) for r, c in cells}
    cells = connected(cells)
    n = design["colours"]
    palette = design["palette"]
    if design["pattern"] == "clumps":
        index = clusters(cells, n, rng, design.get("clump_lo", 3), design.get("clump_hi", 5))
    else:
        pat = PATTERNS[design["pattern"]]
        index = {p: pat(p[0], p[1], cell_x(*p), n, design["fine"]) for p in cells}
    # The roof: the top row in runs of two and the row under it in single balls, each a colour
    # unlike the ones beside it, so that no single clear up there cuts the whole board loose (a
    # narrow neck included); a board is brought down a piece at a time, however far a bounced shot
    # reaches.
    for p in cells:
        if p[0] == 0:
            index[p] = (p[1] // 2) % n
        elif p[0] < ROOF_ROWS:
            index[p] = (p[1] + 1) % n
    grid = {p: palette[index[p]] for p in cells}
    dragons = design.get("dragons", 0)
    if dragons:
        # Dragons sit high, just under the roof, behind the rest of the board: the player digs up
        # to them, spread across the board so that one shot does not save them all, and no band
        # cut below them drops them.
        high = sorted((p for p in cells if p[0] >= ROOF_ROWS),
                      key=lambda p: (p[0], abs(cell_x(*p) - CENTRE_X)))
        spots = []
        for p in high:
            if len(spots) == dragons:
                break
            if all(abs(cell_x(*p) - cell_x(*q)) > 2.5 for q in spots):
                spots.append(p)
        for p in spots:
            # A dragon in a colour none of its neighbours has (the fewest have, with few colours):
            # it is freed by building a group round it or by dropping what holds it, not by a
            # shot aimed at a group beside it.
            around = [grid[q].upper() for q in neighbours(*p) if q in grid]
            fewest = min(around.count(c) for c in palette)
            grid[p] = rng.choice([c for c in palette if around.count(c) == fewest]).lower()
    place_kinds(design, grid, set())
    return rows, grid


# --- placing the special balls ---------------------------------------------------------------------
#
# Each kind is put where it makes a shot worth thinking about: wood as a shelf holding the balls
# under it, stone walls either side of a pocket, a bomb inside a clump, +3 and lightning balls low
# enough to reach, arrows at the end of a long row, a slab as a roof that a shot bounces round. None
# is put in the top row (what hangs there could never fall) or on a dragon.

ICE_SHIFT, CLOUD_SHIFT, SECOND_SHIFT = 15, 17, 18  # where a colour ball's states sit in its word
CHANGING_SHIFT, ROPE_SHIFT, SHIELD_SHIFT = 14, 23, 12
SHIELD_CLOSED, SHIELD_OPEN = 1, 2


def grid_rows(grid):
    return 1 + max(r for r, _ in grid)


def plain_colour(v):
    """A cell's content is a colour ball without a dragon (a dragon's letter is lower case, a kind a
    number)."""
    return isinstance(v, str) and v.isupper()


def free_cells(grid, taken, lo, hi):
    """Colour cells without a dragon between rows lo and hi, not yet given a kind."""
    return sorted(p for p, v in grid.items()
                  if plain_colour(v) and lo <= p[0] <= hi and p[0] >= 1 and p not in taken)


def depth_rows(grid, lo_frac, hi_frac):
    """The rows between two depths of the board, fractions of its rows (never the top row)."""
    rows = grid_rows(grid)
    lo = max(1, int(rows * lo_frac))
    return lo, max(lo, int(math.ceil(rows * hi_frac)) - 1)


def inner(grid, p):
    """How many of a cell's six neighbours hold a ball."""
    return sum(1 for nb in neighbours(*p) if nb in grid)


def spread(cands, n, rng, gap=2.6):
    """Up to n cells of cands, at least gap apart across the board, in a seeded order."""
    cands = list(cands)
    rng.shuffle(cands)
    out = []
    for p in cands:
        if len(out) == n:
            break
        if all(math.hypot(cell_x(*p) - cell_x(*q), (p[0] - q[0]) * ROW_H) >= gap for q in out):
            out.append(p)
    return out


def place_wood(grid, taken, rng, n):
    # A shelf of wood across a middle row: the balls below hang from it until it breaks.
    rows = grid_rows(grid)
    lo, hi = max(1, rows // 3), max(1, rows * 2 // 3)
    used = []
    for r in rng.sample(range(lo, hi + 1), hi - lo + 1):
        row = [p for p in free_cells(grid, taken, r, r)]
        if len(row) < 3 or any(abs(r - u) < 3 for u in used):
            continue
        run = min(len(row), 3 + n // 2)
        start = rng.randrange(len(row) - run + 1)
        for p in row[start:start + run]:
            grid[p] = word(4, 2)
            taken.add(p)
        used.append(r)
        if len(used) == (1 if n < 2 else 2):
            break


def place_stone(grid, taken, rng, n):
    # Two short stone walls with a pocket of colour between them, open to the shooter below: low on
    # the board first, so that the walls stand at its lower edge.
    rows = grid_rows(grid)
    centres = []
    for r0 in range(rows - 3, max(1, rows // 3) - 1, -1):
        cands = [p for p in free_cells(grid, taken, r0, r0) if 2.0 <= cell_x(*p) <= 8.0]
        rng.shuffle(cands)
        for p in cands:
            if len(centres) == n:
                return
            x0 = cell_x(*p)
            if any(abs(x0 - x) < 5.0 and abs(r0 - r) < 4 for x, r in centres):
                continue
            walls = [q for q in free_cells(grid, taken, r0, r0 + 2) if 1.4 <= abs(cell_x(*q) - x0) <= 2.0]
            left = [q for q in walls if cell_x(*q) < x0]
            right = [q for q in walls if cell_x(*q) > x0]
            if len(left) < 2 or len(right) < 2:
                continue
            for q in left + right:
                grid[q] = word(5)
                taken.add(q)
            # The pocket itself is kept free of other kinds.
            taken.update(q for q in free_cells(grid, taken, r0, r0 + 2) if abs(cell_x(*q) - x0) < 1.4)
            centres.append((x0, r0))
    if not centres:
        # No room for a pocket (thin legs, a narrow neck): single stones low on the board instead.
        place_spots(5, 0.5, 1.0, gap=3.0)(grid, taken, rng, n + 1)


def holds_nothing(grid, p):
    """Nothing hangs from the cell: no ball under it, and each ball beside it hangs from another."""
    r, c = p
    for q in neighbours(r, c):
        if q not in grid:
            continue
        if q[0] > r:
            return False
        if q[0] == r and not any(a in grid and a[0] < r for a in neighbours(*q)):
            return False
    return True


def place_spots(kind, lo_frac, hi_frac, gap=2.6, clump=False, edge=False):
    """A placer for kinds that stand alone in cells between two depths of the board (fractions of
    its rows); `clump` asks for cells surrounded by balls, `edge` for cells at the board's lower
    edge that hold nothing up."""
    def place(grid, taken, rng, n):
        cands = free_cells(grid, taken, *depth_rows(grid, lo_frac, hi_frac))
        if clump:
            cands = [p for p in cands if inner(grid, p) >= 5] or cands
        if edge:
            cands = [p for p in cands if holds_nothing(grid, p)]
        for p in spread(cands, n, rng, gap):
            grid[p] = word(kind)
            taken.add(p)
            if clump:
                # Its neighbours stay colour balls: a bomb goes off in a crowd.
                taken.update(nb for nb in neighbours(*p) if nb in grid)
    return place


def place_slab(grid, taken, rng, n):
    # A flat slab of three cells, a roof under balls that only a bounced shot reaches.
    rows = grid_rows(grid)
    cands = [p for p in free_cells(grid, taken, max(2, rows // 3), rows - 2)
             if 1 <= p[1] <= width(p[0]) - 2]
    rng.shuffle(cands)
    placed = 0
    for p in cands:
        if placed == n:
            break
        r, c = p
        trio = [(r, c - 1), p, (r, c + 1)]
        if not all(q in grid and q not in taken and plain_colour(grid[q]) for q in trio):
            continue
        grid[(r, c - 1)] = grid[(r, c + 1)] = SLAB_SUB
        grid[p] = word(16, 0)
        for q in trio:
            taken.add(q)
            taken.update(nb for nb in neighbours(*q) if nb in grid)
        placed += 1


def place_arrow(grid, taken, rng, n):
    # An arrow at an end of a long row, pointing along it: hit, it clears the row.
    rows = grid_rows(grid)
    lines = []
    for r in range(max(1, rows // 3), rows):
        row = free_cells(grid, taken, r, r)
        if len(row) >= 6:
            lines.append(row)
    rng.shuffle(lines)
    used = []
    for row in lines:
        if len(used) == n or any(abs(row[0][0] - u) < 2 for u in used):
            continue
        used.append(row[0][0])
        end = rng.choice((0, -1))
        p = row[end]
        grid[p] = word(15, 3 if end == 0 else 0)
        taken.add(p)


def place_helm(grid, taken, rng, n):
    # A helm with its six neighbours all balls: each turn end turns the ring around it.
    rows = grid_rows(grid)
    cands = [p for p in free_cells(grid, taken, max(2, rows // 3), rows - 2)
             if inner(grid, p) == 6 and all(nb not in taken for nb in neighbours(*p))]
    for p in spread(cands, n, rng, 4.0):
        grid[p] = word(18, rng.choice((1, 2)))
        taken.add(p)
        taken.update(neighbours(*p))


def colour_word(letter, states=0):
    return word(1, COLOURS.index(letter) + 1) | states


def give_patches(grid, taken, rng, n, cands, gap, extra, bit):
    """Up to n colour balls of cands, gap apart, each with up to `extra` of its free neighbours,
    given the state at `bit`."""
    for seed in spread(cands, n, rng, gap):
        patch = [seed] + [q for q in neighbours(*seed) if q in cands and q not in taken][:extra]
        for q in patch:
            grid[q] = colour_word(grid[q], 1 << bit)
            taken.add(q)


def place_cloud(grid, taken, rng, n):
    # A patch of cloud over a few balls in the middle of the board: the player learns their
    # colours as the balls beside them go.
    rows = grid_rows(grid)
    give_patches(grid, taken, rng, n, free_cells(grid, taken, max(1, rows // 3), max(1, rows - 2)), 4.0, 4,
                 CLOUD_SHIFT)


def place_ice(grid, taken, rng, n):
    # Iced balls in pairs low on the board: a group they are in breaks the ice the first time.
    rows = grid_rows(grid)
    give_patches(grid, taken, rng, n, free_cells(grid, taken, max(1, rows // 2), rows - 1), 3.0, 1, ICE_SHIFT)


def place_twotone(grid, taken, rng, n):
    # Two-colour balls where two colours meet: each joins a group of either.
    rows = grid_rows(grid)
    cands = []
    for p in free_cells(grid, taken, max(1, rows // 3), rows - 1):
        others = sorted({grid[q] for q in neighbours(*p)
                         if q in grid and plain_colour(grid[q]) and grid[q] != grid[p]})
        if others:
            cands.append((p, others))
    rng.shuffle(cands)
    placed = []
    for p, others in cands:
        if len(placed) == n:
            break
        if any(math.hypot(cell_x(*p) - cell_x(*q), (p[0] - q[0]) * ROW_H) < 2.6 for q in placed):
            continue
        second = COLOURS.index(rng.choice(others)) + 1
        grid[p] = colour_word(grid[p], second << SECOND_SHIFT)
        taken.add(p)
        placed.append(p)


def place_state(bit, lo_frac, hi_frac, gap):
    """A placer that gives single colour balls a state between two depths of the board."""
    def place(grid, taken, rng, n):
        for p in spread(free_cells(grid, taken, *depth_rows(grid, lo_frac, hi_frac)), n, rng, gap):
            grid[p] = colour_word(grid[p], 1 << bit)
            taken.add(p)
    return place


def place_shield(grid, taken, rng, n):
    # Shields open and close at every turn's end: pairs side by side, one closed and one open, so
    # that one of the two can always be hit and the player learns to wait for the other.
    rows = grid_rows(grid)
    cands = free_cells(grid, taken, max(ROOF_ROWS, rows // 3), rows - 1)
    for seed in spread(cands, n, rng, 3.0):
        pair = [seed] + [q for q in neighbours(*seed) if q in cands and q not in taken and q[0] == seed[0]][:1]
        for k, q in enumerate(pair):
            grid[q] = colour_word(grid[q], (SHIELD_CLOSED if k == 0 else SHIELD_OPEN) << SHIELD_SHIFT)
            taken.add(q)


def place_mystery(grid, taken, rng, n):
    # Mystery balls draw their colour as the level opens: a few spread over the lower board.
    rows = grid_rows(grid)
    for p in spread(free_cells(grid, taken, max(1, rows // 3), rows - 1), n, rng, 2.6):
        grid[p] = word(1, 0)
        taken.add(p)


PLACERS = {
    "wood": place_wood,
    "stone": place_stone,
    "bomb": place_spots(3, 0.3, 0.9, clump=True),
    "add3": place_spots(9, 0.6, 1.0, gap=3.5),
    "lightning": place_spots(2, 0.45, 1.0, gap=3.0),
    # Air floats away when a shot lands beside it: what hung from it would be left in the air.
    "air": place_spots(11, 0.4, 1.0, gap=1.8, edge=True),
    "iron": place_spots(6, 0.45, 1.0, gap=3.0),
    "spirit": place_spots(7, 0.45, 1.0, gap=3.0),
    "hole": place_spots(8, 0.55, 1.0, gap=4.0),
    # The energy ball bursts two rings of balls around it when a clear reaches it.
    "energy": place_spots(10, 0.4, 0.9, gap=4.0, clump=True),
    # Coins pay when a ball beside them pops or when they fall: a few low where shots land.
    "coin": place_spots(19, 0.5, 1.0, gap=2.6),
    "shield": place_shield,
    "paint": place_spots(12, 0.45, 1.0, gap=2.0),
    "force": place_spots(14, 0.5, 1.0, gap=4.0),
    "slab": place_slab,
    "arrow": place_arrow,
    "helm": place_helm,
    "cloud": place_cloud,
    "ice": place_ice,
    "twotone": place_twotone,
    "changing": place_state(CHANGING_SHIFT, 0.4, 1.0, 2.6),
    # A rope holds what hangs from its ball like the top row: cut it and the lump below falls.
    "rope": place_state(ROPE_SHIFT, 0.3, 0.7, 4.0),
    "mystery": place_mystery,
}

# How many of a kind a board holds: more on its own first level, fewer when it shares the board.
COUNTS = {"wood": 2, "stone": 1, "bomb": 2, "add3": 1, "lightning": 2, "air": 4, "energy": 1, "iron": 2,
          "spirit": 2, "shield": 2, "hole": 1, "paint": 3, "force": 1, "coin": 3, "slab": 1, "arrow": 2,
          "helm": 1, "cloud": 2, "ice": 3, "twotone": 4, "changing": 3, "rope": 2, "mystery": 4}


def place_kinds(design, grid, taken):
    rng = random.Random(design["level"] * 6151)
    kinds = design.get("kinds", [])
    for name in kinds:
        n = COUNTS[name]
        if len(kinds) == 1:
            n = n + 1 if design["level"] - KIND_FIRST[name] <= ALONE else n
        elif len(kinds) >= 3:
            n = max(1, n - 1)
        PLACERS[name](grid, taken, rng, n)


# Chapters of ten levels: the shapes they play with and the patterns they colour them with.
CHAPTERS = [
    # 11-20: three and four colours, big groups, short boards.
    (["wall", "vee", "hang", "diamond", "pockets"], ["bands", "columns", "mirror"]),
    # 21-30
    (["hourglass", "arch", "wall", "heart", "stairs"], ["columns", "diagonal", "checker"]),
    # 31-40
    (["chandelier", "ring", "zigzag", "cups", "islands"], ["mirror", "rings", "clumps"]),
    # 41-50
    (["cross", "hang", "pillars", "pockets", "diamond"], ["checker", "clumps", "bands"]),
    # 51-60
    (["heart", "hourglass", "vee", "stairs", "arch"], ["clumps", "diagonal", "rings"]),
    # 61-70
    (["islands", "zigzag", "wall", "ring", "chandelier"], ["clumps", "mirror", "columns"]),
    # 71-80
    (["pockets", "cups", "diamond", "hang", "cross"], ["clumps", "checker", "diagonal"]),
    # 81-90
    (["pillars", "heart", "stairs", "hourglass", "vee"], ["clumps", "rings", "bands"]),
    # 91-100
    (["arch", "islands", "wall", "zigzag", "ring"], ["clumps", "mirror", "checker"]),
    # 101-110
    (["chandelier", "pockets", "diamond", "cups", "heart"], ["clumps", "diagonal", "columns"]),
    # 111-120
    (["hang", "cross", "stairs", "pillars", "wall"], ["clumps", "rings", "mirror"]),
    # 121-130
    (["hourglass", "vee", "islands", "arch", "zigzag"], ["clumps", "checker", "bands"]),
    # 131-140
    (["ring", "pockets", "heart", "chandelier", "diamond"], ["clumps", "diagonal", "rings"]),
    # 141-150
    (["cups", "wall", "hang", "stairs", "cross"], ["clumps", "mirror", "columns"]),
    # 151-160
    (["pillars", "islands", "hourglass", "zigzag", "heart"], ["clumps", "checker", "diagonal"]),
]

# --- special balls ------------------------------------------------------------------------------

def word(kind, value=0):
    """The kind word of a special ball: its kind in the low six bits, its value above them."""
    return kind | (value << 6)


# Each special ball, in the order the levels bring them in: its kind word (for those with a value,
# the value is chosen where the ball is placed), the tutorial card of the level that first shows it
# (none where no card shows the ball: the energy ball, whose card stays with the energy slot it
# comes from on level 6, the shield, the coin, the arrow and the helm), and that level. A kind plays alone on
# its own level and the few after it, then joins the mix of the later levels.
KINDS = [
    # name,      kind, card,               first level
    ("wood",      4, "anim15_WoodBub",     14),
    ("bomb",      3, "anim18_Bomb",        17),
    ("stone",     5, "anim11_Stone",       26),
    ("add3",      9, "anim19_addbub",      32),
    ("lightning", 2, "anim09_Lightning",   39),
    ("air",      11, "anim06_Airbub",      44),
    ("energy",   10, None,                 48),
    ("iron",      6, "anim14_Thornbub",    51),
    ("spirit",    7, "anim07_Spirit",      57),
    ("shield",    1, None,                 60),
    ("hole",      8, "anim13_Blackhole",   64),
    ("paint",    12, "anim10_Dyeing",      69),
    ("force",    14, "anim21_RangeBub",    76),
    ("coin",     19, None,                 80),
    ("slab",     16, "anim23_rebound",     84),
    ("arrow",    15, None,                 90),
    ("helm",     18, None,                 97),
    # States a colour ball carries (its kind stays the colour ball's).
    ("cloud",     1, "anim08_Cloud",      104),
    ("ice",       1, "anim12_Ice",        112),
    ("twotone",   1, "anim20_halfcolor",  119),
    ("changing",  1, "anim17_Intervalbub", 126),
    ("rope",      1, "anim22_Rope",       134),
    ("mystery",   1, "anim16_Random",     141),
]
KIND_FIRST = {name: first for name, _, _, first in KINDS}
ALONE = 3  # levels after its first that a kind plays alone
SLAB_SUB = 17

# What the kind words in a level source mean, for the comment above its board.
KIND_NAMES = {4: "wood", 3: "bomb", 5: "stone", 9: "+3", 2: "lightning", 11: "air", 6: "thorn",
              7: "spirit", 8: "black hole", 12: "paint", 14: "force", 16: "slab", 17: "slab end",
              15: "arrow", 18: "helm", 10: "energy", 19: "coin"}

# Tutorial cards: the level that first shows each thing, by its course name. The board boosters'
# cards also set the level each booster unlocks at, and on that level the booster is free.
COURSES = {
    12: "anim05_Salong",  # save the dragons, in earnest
    13: "anim25_Propblast",  # the bomb booster
    16: "anim26_Propcolour",  # the clear-colour booster
    19: "anim27_Proplightning",  # the lightning booster
    21: "anim28_Proplaser",  # the laser booster
}
for _name, _kind, _card, _first in KINDS:
    if _card:
        COURSES[_first] = _card
# The hand-made levels keep their rows of the table but for their cards: the flying spirit (the
# nyan the player leads to the top) is shown on level 5, where it first flies.
HAND_COURSES = {5: "anim24_Flyspirit"}


def kinds_of(level):
    """The special balls a level holds: the newest kind alone on its first levels; later two or
    three of those brought in so far, seeded by the level, with a plain level now and then."""
    known = [name for name, _, _, first in KINDS if first <= level]
    if not known:
        return []
    newest = max(known, key=lambda n: KIND_FIRST[n])
    if level - KIND_FIRST[newest] <= ALONE:
        return [newest]
    k = (level - FIRST) % 10
    if k in (0, 5) and level > 40:
        return []  # a plain board between times: colours only
    rng = random.Random(level * 104729)
    count = 1 if len(known) < 3 else 2 if level < 100 else 3
    # The kinds met lately come back more often than the old ones.
    recent = known[-4:]
    picks = [rng.choice(recent)]
    while len(picks) < min(count, len(known)):
        n = rng.choice(known)
        if n not in picks:
            picks.append(n)
    return picks


def chapter_first(level):
    return FIRST + (level - FIRST) // 10 * 10


def slot_of(level, order):
    """The design a level plays: the chapter's designs stand in the order measured to rise in
    difficulty (order.json, written by --order); a chapter without one keeps its own."""
    first = chapter_first(level)
    slots = order.get(str(first))
    return slots[level - first] if slots else level


def design_of(level, order):
    design = slot_design(slot_of(level, order))
    design["level"] = level
    design["kinds"] = kinds_of(level)
    return design


def slot_design(level):
    """A design by the slot it was made for: its shape, colours, rows and goal, and the seed of its
    colouring, move with it when the chapter's order puts it on another level."""
    i = level - FIRST
    chapter = min(i // 10, len(CHAPTERS) - 1)
    shapes, patterns = CHAPTERS[chapter]
    k = i % 10
    shape = shapes[k % len(shapes)]
    pattern = patterns[(k + k // len(shapes)) % len(patterns)]
    d = i / float(LAST - FIRST)  # 0 .. 1 over the set
    colours = 3 if level < 16 else 4 if level < 46 else 5 if level < 101 else 6
    if level >= 16 and level < 21 and k % 2 == 0:
        colours = 3  # the first steps up are taken back between times
    rows = 6 + int(round(d * 12)) + (1 if k in (4, 9) else 0)
    if shape in ("chandelier", "ring", "hourglass", "islands", "pillars", "arch", "cups", "zigzag"):
        rows = max(rows, 7)
    target = "loong" if (level == 12 or (level > 12 and k in (2, 7))) else "clear"
    dragons = 0
    if target == "loong":
        dragons = 3 + min(2, chapter // 3)  # three at least: a dragon saved a shot is no puzzle
    offset = (level * 3) % len(COLOURS)
    palette = [COLOURS[(offset + j) % len(COLOURS)] for j in range(colours)]
    design = {
        "level": level, "shape": shape, "pattern": pattern, "rows": rows, "colours": colours,
        "palette": palette, "target": target, "dragons": dragons,
        "clump_lo": 4 if d < 0.2 else 3 if d < 0.5 else 2,
        "clump_hi": 6 if d < 0.2 else 5 if d < 0.5 else 4 if d < 0.8 else 3, "mirrored": k >= 5,
        "fine": 1 if d >= 0.3 else 0, "seed": level,
    }
    return design


DESCRIPTIONS = {
    "wall": "a full wall", "vee": "a wall narrowing to a point", "hang": "a wide body on a narrow neck",
    "diamond": "a diamond", "hourglass": "an hourglass: cut the waist", "pillars": "two legs and a bridge",
    "arch": "an arch over a pocket", "chandelier": "three lamps on strings", "ring": "a hoop",
    "heart": "a heart", "zigzag": "a snake", "pockets": "a wall full of pockets", "stairs": "stairs",
    "islands": "lumps under a roof", "cross": "a cross", "cups": "two cups",
}


def name_of(w):
    if w & 63 == 1:
        colour = {"R": "red", "B": "blue", "Y": "yellow", "G": "green", "P": "purple", "C": "cyan",
                  "O": "orange"}
        if (w >> 6) & 31 == 0:
            return "a mystery colour"
        words = [colour[COLOURS[((w >> 6) & 31) - 1]]]
        if w >> CHANGING_SHIFT & 1:
            words.append("changing colour")
        if w >> ROPE_SHIFT & 1:
            words.append("on a rope")
        if w >> SHIELD_SHIFT & 3:
            words.append("behind a closed shield" if w >> SHIELD_SHIFT & 3 == SHIELD_CLOSED else "behind an open shield")
        if w >> ICE_SHIFT & 1:
            words.append("iced")
        if w >> CLOUD_SHIFT & 1:
            words.append("under a cloud")
        if w >> SECOND_SHIFT & 31:
            words.append("and " + colour[COLOURS[(w >> SECOND_SHIFT & 31) - 1]])
        return " ".join(words)
    name = KIND_NAMES[w & 63]
    value = w >> 6
    if w & 63 == 4:
        return "%s (%d hits)" % (name, value)
    if w & 63 == 15:
        return "%s pointing %s" % (name, ("left", "up left", "up right", "right")[value])
    if w & 63 == 18:
        return "%s turning %s" % (name, "left" if value % 2 else "right")
    return name


def write_level(design):
    rng = random.Random(design["seed"] * 7919)
    rows, grid = build_board(design, rng)
    # The dragons the board holds, counted on it: a narrow board has room for fewer than asked.
    dragons = sum(1 for v in grid.values() if isinstance(v, str) and v.islower())
    lines = ["# %s, %s, %d colours%s." % (
        DESCRIPTIONS[design["shape"]][0].upper() + DESCRIPTIONS[design["shape"]][1:], design["pattern"],
        design["colours"], ", %d dragon%s to save" % (dragons, "" if dragons == 1 else "s") if dragons else "")]
    words = sorted({v for v in grid.values() if isinstance(v, int)})
    if words:
        lines.append("# Special balls: " + ", ".join("%d %s" % (w, name_of(w)) for w in words) + ".")
    lines += ["id %d" % design["level"], "target %s" % design["target"], "nyan none", "nexts", "map"]
    while rows > 1 and not any((rows - 1, c) in grid for c in range(width(rows - 1))):
        rows -= 1
    for r in range(rows):
        cells = [str(grid.get((r, c), ".")) for c in range(width(r))]
        lines.append((" " if r % 2 else "") + " ".join(cells))
    path = os.path.join(LEVELS, "level%05d.level" % design["level"])
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return sum(1 for _ in grid)


def bonus(spare):
    return 1000 * spare * (spare + 1) // 2


def read_results(path):
    """The won levels of a results table: level -> (shots used, score, leftover-shot bonus)."""
    runs = {}
    for line in open(path):
        parts = [p.strip() for p in line.strip().strip("|").split("|")]
        if len(parts) < 9 or not parts[0].isdigit() or parts[8] != "won":
            continue
        runs[int(parts[0])] = (int(parts[2]), int(parts[6]), int(parts[7]))
    return runs


def tune(paths, tuning):
    """Shots and star scores from the automated player's tables (one per seed, at least eight, from
    runs with shots to spare): the most shots any seed used, with room that shrinks as the levels
    rise (more than twice the need at level 11, faster towards the end, to a sixth more at level
    160, never fewer than three spare), so that the share of the shots a level takes rises through the set while a seed no
    calibration played still wins; one star for a plain win, two with a fifth of the shots left,
    three with half of them left, over the median of what the seeds scored before their leftover
    shots, since each leftover shot scores 1000 more than the one before it."""
    tables = [read_results(p) for p in paths]
    levels = sorted(set().union(*[set(t) for t in tables]))
    for level in levels:
        if level < FIRST:
            continue
        runs = [t[level] for t in tables if level in t]
        d = (level - FIRST) / float(LAST - FIRST)
        old = tuning.get(str(level), {})
        most = max(r[0] for r in runs)
        room = ROOM_LAST + (ROOM_FIRST - ROOM_LAST) * (1.0 - d) ** 2
        # Shots are set once, from runs with shots to spare; later runs only set the stars.
        shots = old.get("bubbles") or max(most + 3, int(math.ceil(most * room)))
        play = max(500, int(statistics.median(r[1] - r[2] for r in runs)))
        s1 = max(300, int(play * 0.5) // 100 * 100)
        s2 = max(s1 + 100, (int(play * 0.95) + bonus(max(1, shots // 5))) // 100 * 100)
        s3 = max(s2 + 100, (play + bonus(max(2, shots // 2))) // 100 * 100)
        tuning[str(level)] = {"bubbles": shots, "score1": s1, "score2": s2, "score3": s3}


def order_chapters(paths, order):
    """Each chapter's designs (but the first chapter's, which teach) put in the order of the shots
    the automated player needed for them (the most of any seed), the fewest first, so that a
    chapter rises evenly and the next one starts a little easier again. A level with a tutorial
    card keeps its own design: its board was chosen to show the new ball."""
    tables = [read_results(p) for p in paths]
    for first in range(FIRST + 10, LAST + 1, 10):
        levels = list(range(first, min(first + 10, LAST + 1)))
        if not all(any(l in t for t in tables) for l in levels):
            continue
        # What each design took, wherever it stands now.
        need = {slot_of(l, order): max(t[l][0] for t in tables if l in t) for l in levels}
        moved = iter(sorted((d for d in levels if d not in COURSES), key=lambda d: (need[d], d)))
        order[str(first)] = [l if l in COURSES else next(moved) for l in levels]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tune", metavar="RESULTS", nargs="+",
                    help="results tables of plombaro-autoplay --table, one per seed, CI's seed first")
    ap.add_argument("--reshoot", action="store_true", help="forget the shots set before (a new calibration)")
    ap.add_argument("--order", metavar="RESULTS", nargs="+",
                    help="put each chapter's designs in the order of the shots they took (results "
                         "tables of plombaro-autoplay --table, one per seed); calibrate again after")
    args = ap.parse_args()
    order = json.load(open(ORDER)) if os.path.exists(ORDER) else {}
    if args.order:
        order_chapters(args.order, order)
        with open(ORDER, "w") as f:
            json.dump(order, f, indent=1, sort_keys=True)
            f.write("\n")
    tuning = json.load(open(TUNING)) if os.path.exists(TUNING) else {}
    if args.reshoot:
        tuning = {}
    if args.tune:
        tune(args.tune, tuning)
        with open(TUNING, "w") as f:
            json.dump(tuning, f, indent=1, sort_keys=True)
            f.write("\n")
    table = json.load(open(TABLE))
    rows = {row["id"]: row for row in table if row["id"] < FIRST}
    for level, course in HAND_COURSES.items():
        rows[level]["course"] = course
    for level in range(FIRST, LAST + 1):
        design = design_of(level, order)
        balls = write_level(design)
        t = tuning.get(str(level), {})
        shots = t.get("bubbles", 99)
        rows[level] = {
            "id": level, "bg": "", "course": COURSES.get(level, ""), "bubbles": shots, "logic": 4,
            "score1": t.get("score1", 1000), "score2": t.get("score2", 3000), "score3": t.get("score3", 6000),
            "reward0": 1, "num0": 10, "reward1": 1, "num1": 10, "reward2": 1, "num2": 20, "reward3": 1, "num3": 30,
        }
        if balls < 20:
            print("level %d has only %d balls" % (level, balls), file=sys.stderr)
    with open(TABLE, "w") as f:
        f.write("[\n")
        ids = sorted(rows)
        for n, level in enumerate(ids):
            f.write("  " + json.dumps(rows[level]) + ("," if n + 1 < len(ids) else "") + "\n")
        f.write("]\n")


if __name__ == "__main__":
    main()
