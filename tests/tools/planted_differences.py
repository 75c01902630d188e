#!/usr/bin/env python3
"""The generator check names what went wrong: in a copy of the tree, a generated file edited by
hand, or a generator's input changed without running it again, must fail the check and name the
file that is no longer what its generator writes; the untouched copy passes.

    planted_differences.py REPO
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile


def add_frame_event(root):  # a hand edit of a layout the dialog generator writes
    path = os.path.join(root, "assets/720p/res/dialog/pause/ui/PauseDialog.csb")
    doc = json.load(open(path))
    doc.setdefault("timeline", {}).setdefault("events", []).append({"frame": 1, "text": "planted"})
    json.dump(doc, open(path, "w"), indent=1)


def recolour_reward_item(root):  # the bonus items are drawn from the reward sheet's
    path = os.path.join(root, "assets/art/sheets/reward.json")
    text = open(path).read()
    open(path, "w").write(text.replace('"#ffe27a"', '"#00ff00"'))


def edit_level_source(root):  # a generated level changed in place
    path = os.path.join(root, "assets/levels/level00011.level")
    text = open(path).read()
    open(path, "w").write(text.replace("target clear", "target dragon"))


def shorten_challenge_table(root):  # a day dropped from the challenge table by hand
    path = os.path.join(root, "assets/db/ChallengeConfig.json")
    lines = open(path).read().splitlines(keepends=True)
    open(path, "w").write("".join(lines[:1] + lines[2:]))


CASES = [
    ("untouched", None, None),
    ("layout edited by hand", add_frame_event, "assets/720p/res/dialog/pause/ui/PauseDialog.csb"),
    ("reward picture changed", recolour_reward_item, "assets/art/sheets/common.json"),
    ("level source edited", edit_level_source, "assets/levels/level00011.level"),
    ("challenge day dropped", shorten_challenge_table, "assets/db/ChallengeConfig.json"),
]


def main():
    repo = os.path.abspath(sys.argv[1])
    check = os.path.join(repo, "tools/check_generated.py")
    failed = 0
    for name, plant, named in CASES:
        with tempfile.TemporaryDirectory(prefix="plombaro-planted-") as root:
            for tree in ("assets", "tools"):
                shutil.copytree(os.path.join(repo, tree), os.path.join(root, tree),
                                ignore=shutil.ignore_patterns("__pycache__"))
            if plant:
                plant(root)
            run = subprocess.run([sys.executable, check, "--root", root], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
        if named is None:
            ok = run.returncode == 0
        else:
            ok = run.returncode == 1 and (named + ": not what its generator writes") in run.stdout
        if not ok:
            failed += 1
            print("FAILED %s (exit %d):\n%s" % (name, run.returncode, run.stdout))
        else:
            print("ok     %s" % name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
