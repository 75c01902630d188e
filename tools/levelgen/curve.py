#!/usr/bin/env python3
"""The difficulty curve of the level set from the automated player's results tables (one a seed,
as `plombaro-autoplay --all --table` prints them): for each block of 30 levels from level 11 on,
the median of shots used / shots given, per seed and over all seeds; whether the curve rises as
the set asks; and a picture of the shots used (the range over the seeds and their median) against
the shots given, level by level.

    tools/levelgen/curve.py build/seeds/seed-*.txt
    tools/levelgen/curve.py --picture tools/levelgen/difficulty.png build/seeds/seed-*.txt
    tools/levelgen/curve.py --shots assets/db/levelData.json build/calibration/seed-*.txt

--shots takes the shots given from the level table instead of the results, for the tables of a
calibration run with shots to spare: a level counts as won when the shots it used fit.

The curve holds when, under every seed, every level is won, no level after 10 is won in fewer than
3 shots, and the block medians never fall from one block to the next, the first at most 0.45 and
the last at least 0.55. The exit status is 1 when it does not hold.
"""

import argparse
import json
import os
import re
import statistics
import struct
import sys
import zlib

FIRST, LAST, BLOCK = 11, 160, 30
START_AT_MOST, END_AT_LEAST, FEWEST_SHOTS = 0.45, 0.55, 3


def read_table(path):
    """level -> (goal, shots used, shots given, result) of one results table."""
    runs = {}
    for line in open(path):
        parts = [p.strip() for p in line.strip().strip("|").split("|")]
        if len(parts) < 9 or not parts[0].isdigit():
            continue
        runs[int(parts[0])] = (parts[1], int(parts[2]), int(parts[3]), parts[8])
    return runs


def seed_of(path):
    m = re.search(r"(\d+)", os.path.basename(path))
    return m.group(1) if m else os.path.basename(path)


def blocks():
    return [(lo, min(lo + BLOCK - 1, LAST)) for lo in range(FIRST, LAST + 1, BLOCK)]


def block_medians(runs):
    out = []
    for lo, hi in blocks():
        ratios = [runs[l][1] / float(runs[l][2]) for l in range(lo, hi + 1) if l in runs and runs[l][2] > 0]
        out.append(statistics.median(ratios) if ratios else float("nan"))
    return out


def rises(medians):
    return (all(b >= a for a, b in zip(medians, medians[1:])) and medians[0] <= START_AT_MOST
            and medians[-1] >= END_AT_LEAST)


# --- the picture: a PNG written by hand (no plotting library on the build machine) -------------

FONT = {  # 3x5 glyphs, one row of three bits a line
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111", ".": "000000000000010", "/": "001001010100100",
    "-": "000000111000000", " ": "000000000000000", ":": "000010000010000",
    "(": "010100100100010", ")": "010001001001010", ",": "000000000010100",
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011", "D": "110101101101110",
    "E": "111100110100111", "F": "111100110100100", "G": "011100101101011", "H": "101101111101101",
    "I": "111010010010111", "K": "101101110101101", "L": "100100100100111", "M": "101111111101101",
    "N": "110101101101101", "O": "010101101101010", "P": "110101110100100", "R": "110101110101101",
    "S": "011100010001110", "T": "111010010010010", "U": "101101101101111", "V": "101101101101010",
    "W": "101101111111101", "Y": "101101010010010", "X": "101101010101101", "Z": "111001010100111",
}


class Picture:
    def __init__(self, w, h, bg=(255, 255, 255)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bg) * (w * h))

    def rect(self, x0, y0, x1, y1, rgb):
        x0, x1 = max(0, min(x0, x1)), min(self.w, max(x0, x1))
        y0, y1 = max(0, min(y0, y1)), min(self.h, max(y0, y1))
        row = bytes(rgb) * (x1 - x0)
        for y in range(y0, y1):
            at = (y * self.w + x0) * 3
            self.px[at:at + len(row)] = row

    def text(self, x, y, s, rgb=(40, 40, 40), scale=2):
        for ch in s.upper():
            glyph = FONT.get(ch, FONT[" "])
            for i, bit in enumerate(glyph):
                if bit == "1":
                    gx, gy = x + (i % 3) * scale, y + (i // 3) * scale
                    self.rect(gx, gy, gx + scale, gy + scale, rgb)
            x += 4 * scale

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def draw(tables, seeds, path):
    levels = sorted(set().union(*[set(t) for t in tables]))
    given = {l: max(t[l][2] for t in tables if l in t) for l in levels}
    used = {l: [t[l][1] for t in tables if l in t] for l in levels}
    top = max(max(given.values()), max(max(u) for u in used.values()))
    top = (top // 10 + 1) * 10
    bar, left, w = 6, 60, 0
    w = left + bar * len(levels) + 30
    plot_h, gap, ratio_h = 420, 70, 200
    h = 60 + plot_h + gap + ratio_h + 60
    pic = Picture(w, h)
    pic.text(left, 14, "SHOTS GIVEN (GREY) AND USED (BLUE: RANGE OVER SEEDS, DARK: MEDIAN) BY LEVEL", scale=2)
    pic.text(left, 34, "SEEDS " + " ".join(seeds), (90, 90, 90), scale=2)
    y0 = 60 + plot_h  # the shots axis' zero

    def sy(v):
        return int(y0 - v * plot_h / float(top))

    for v in range(0, top + 1, 10):
        pic.rect(left, sy(v), w - 30, sy(v) + 1, (225, 225, 225))
        pic.text(left - 8 * len(str(v)) - 6, sy(v) - 5, str(v), scale=2)
    for i, l in enumerate(levels):
        x = left + i * bar
        pic.rect(x, sy(given[l]), x + bar - 1, y0, (205, 205, 205))
        lo, hi = min(used[l]), max(used[l])
        pic.rect(x + 1, sy(hi), x + bar - 2, sy(lo) + 1, (110, 160, 230))
        m = statistics.median(used[l])
        pic.rect(x, sy(m) - 1, x + bar - 1, sy(m) + 2, (20, 50, 140))
        if (l - 1) % 10 == 0 or l == levels[-1]:
            pic.text(x, y0 + 6, str(l), scale=2)
    pic.rect(left, y0, w - 30, y0 + 1, (60, 60, 60))
    # The block medians of used / given under each seed, and over all of them.
    r0 = y0 + gap + ratio_h
    pic.text(left, y0 + gap - 30, "MEDIAN OF USED / GIVEN PER BLOCK OF 30 LEVELS (THIN: EACH SEED, BLACK: ALL)", scale=2)

    def ry(v):
        return int(r0 - v * ratio_h)

    for v in (0.0, 0.25, 0.45, 0.55, 0.75, 1.0):
        pic.rect(left, ry(v), w - 30, ry(v) + 1, (250, 200, 200) if v in (0.45, 0.55) else (225, 225, 225))
        pic.text(left - 42, ry(v) - 5, "%.2f" % v, scale=2)
    pooled = []
    for lo, hi in blocks():
        pooled.append(statistics.median(
            [t[l][1] / float(t[l][2]) for t in tables for l in range(lo, hi + 1) if l in t and t[l][2] > 0]))
    for t in tables:
        for k, (lo, hi) in enumerate(blocks()):
            m = block_medians(t)[k]
            x = left + (lo - levels[0]) * bar
            pic.rect(x, ry(m), x + (hi - lo + 1) * bar - 2, ry(m) + 1, (140, 140, 200))
    for k, (lo, hi) in enumerate(blocks()):
        x = left + (lo - levels[0]) * bar
        pic.rect(x, ry(pooled[k]) - 1, x + (hi - lo + 1) * bar - 2, ry(pooled[k]) + 2, (0, 0, 0))
        pic.text(x + 4, ry(pooled[k]) - 16, "%d-%d: %.2f" % (lo, hi, pooled[k]), scale=2)
    pic.save(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("tables", nargs="+", help="results tables, one a seed (seed-N.txt)")
    ap.add_argument("--picture", metavar="PNG", help="also draw the curve into this PNG")
    ap.add_argument("--shots", metavar="LEVELDATA", help="the shots given from this level table")
    args = ap.parse_args()
    args.tables.sort(key=lambda p: (not seed_of(p).isdigit(), int(seed_of(p)) if seed_of(p).isdigit() else 0, p))
    tables = [read_table(p) for p in args.tables]
    if args.shots:
        given = {row["id"]: row["bubbles"] for row in json.load(open(args.shots))}
        for t in tables:
            for l, (goal, used, _, result) in list(t.items()):
                if l in given:
                    t[l] = (goal, used, given[l], "won" if result == "won" and used <= given[l] else "lost")
    seeds = [seed_of(p) for p in args.tables]
    ok = True
    print("| block | " + " | ".join("seed " + s for s in seeds) + " | all seeds |")
    print("|---|" + "---:|" * (len(seeds) + 1))
    per_seed = [block_medians(t) for t in tables]
    for k, (lo, hi) in enumerate(blocks()):
        pooled = statistics.median([t[l][1] / float(t[l][2]) for t in tables for l in range(lo, hi + 1)
                                    if l in t and t[l][2] > 0])
        print("| %d-%d | " % (lo, hi) + " | ".join("%.2f" % m[k] for m in per_seed) + " | %.2f |" % pooled)
    for s, t, m in zip(seeds, tables, per_seed):
        lost = [l for l in sorted(t) if t[l][3] != "won"]
        easy = [l for l in sorted(t) if l >= FIRST and t[l][3] == "won" and t[l][1] < FEWEST_SHOTS]
        if lost:
            print("seed %s: not won: %s" % (s, " ".join(map(str, lost))))
        if easy:
            print("seed %s: won in fewer than %d shots: %s" % (s, FEWEST_SHOTS, " ".join(map(str, easy))))
        if not rises(m):
            print("seed %s: the block medians do not rise from at most %.2f to at least %.2f"
                  % (s, START_AT_MOST, END_AT_LEAST))
        ok = ok and not lost and not easy and rises(m)
    print("the curve holds" if ok else "the curve does not hold")
    if args.picture:
        draw(tables, seeds, args.picture)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
