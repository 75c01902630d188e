#!/usr/bin/env python3
"""Writes the daily challenge's table, assets/db/ChallengeConfig.json: one entry a day from the
first challenge day up to the last day asked for, each naming a shipped challenge level
(assets/levels/challenge/levelNNNNN.level) in turn, so that the same board comes back no sooner
than two months later.

    tools/challengegen/challengegen.py                    # up to 2029-12-31
    tools/challengegen/challengegen.py --until 20321231   # a longer table
    tools/challengegen/challengegen.py --check            # fails when the table is not what it writes

Every entry plays on the default background with colour rule 1; a board whose number is a multiple
of four is one of the larger ones and gets 35 shots, the others 30. With fewer boards than the days
of two months the rotation would repeat a board too soon: the generator then stops and says how
many more boards it needs.
"""

import argparse
import datetime
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = os.path.join(ROOT, "assets", "levels", "challenge")
TABLE = os.path.join(ROOT, "assets", "db", "ChallengeConfig.json")

FIRST_DAY = datetime.date(2026, 12, 1)
LAST_DAY = datetime.date(2029, 12, 31)


def challenge_levels():
    """The shipped challenge boards, by number."""
    ids = []
    for name in os.listdir(LEVELS):
        m = re.fullmatch(r"level(\d{5})\.level", name)
        if m:
            ids.append(int(m.group(1)))
    return sorted(ids)


def two_months_later(day):
    """The same day of the month two months on (the month's last day when it is shorter)."""
    month = day.month + 2
    year = day.year + (month - 1) // 12
    month = (month - 1) % 12 + 1
    for d in (day.day, 30, 29, 28):
        try:
            return datetime.date(year, month, d)
        except ValueError:
            continue
    raise AssertionError("no such day")


def shortest_repeat_ok(count):
    """Whether a rotation of `count` boards brings no board back within two months of any day."""
    day = FIRST_DAY
    while day <= LAST_DAY:
        if day + datetime.timedelta(days=count) < two_months_later(day):
            return False
        day += datetime.timedelta(days=1)
    return True


def entries(until):
    ids = challenge_levels()
    if not ids:
        sys.exit("challengegen: no challenge levels in " + LEVELS)
    if not shortest_repeat_ok(len(ids)):
        need = next(n for n in range(len(ids), 400) if shortest_repeat_ok(n))
        sys.exit("challengegen: %d challenge levels repeat a board within two months; %d more are needed"
                 % (len(ids), need - len(ids)))
    out = []
    day = FIRST_DAY
    n = 0
    while day <= until:
        level = ids[n % len(ids)]
        out.append({"date": int(day.strftime("%Y%m%d")), "id": level, "bg": "", "logic": 1,
                    "bubbles": 35 if level % 4 == 0 else 30})
        day += datetime.timedelta(days=1)
        n += 1
    return out


def render(table):
    return "[\n" + ",\n".join("  " + json.dumps(e) for e in table) + "\n]\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--until", metavar="YYYYMMDD", help="the table's last day (default 20291231)")
    ap.add_argument("--check", action="store_true", help="compare the committed table with what it writes")
    args = ap.parse_args()
    until = LAST_DAY
    if args.until:
        try:
            until = datetime.datetime.strptime(args.until, "%Y%m%d").date()
        except ValueError:
            sys.exit("challengegen: \"%s\" is not a day (YYYYMMDD)" % args.until)
        if until < FIRST_DAY:
            sys.exit("challengegen: the table starts on %s" % FIRST_DAY.strftime("%Y%m%d"))
    text = render(entries(until))
    if args.check:
        with open(TABLE) as f:
            if f.read() != text:
                sys.exit("challengegen: %s is not what the generator writes" % TABLE)
        return
    with open(TABLE, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
