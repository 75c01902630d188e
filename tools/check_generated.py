#!/usr/bin/env python3
"""Runs every generator of the committed tree into a copy of it and fails on any file that the
generators write differently or add, so each generator stays the source of its files:

    tools/check_generated.py              # checks this checkout
    tools/check_generated.py --root DIR   # checks another tree (its assets/ and tools/)

The generators, each run with its default arguments from the copy (so it reads and writes the copy):
  tools/leveldialogs/gen_assets.py      level dialogs' layouts, sheets, fonts and texts; the daily
                                        bonus's item pictures
  tools/levelgen/levelgen.py            levels 11 and up and the level table
  tools/challengegen/challengegen.py    the daily challenge's table
A file a generator makes is changed by changing the generator (or its inputs) and running it again,
never by hand.
"""

import argparse
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

GENERATORS = [
    "tools/leveldialogs/gen_assets.py",
    "tools/levelgen/levelgen.py",
    "tools/challengegen/challengegen.py",
]
TREES = ["assets", "tools"]  # what the generators read and write
SKIP = {"__pycache__"}


def files_under(root):
    out = set()
    for tree in TREES:
        for folder, dirs, names in os.walk(os.path.join(root, tree)):
            dirs[:] = [d for d in dirs if d not in SKIP]
            for name in names:
                out.add(os.path.relpath(os.path.join(folder, name), root))
    return out


def read(path):
    with open(path, "rb") as f:
        return f.read()


def show_diff(committed, written, name):
    try:
        a = committed.decode("utf-8").splitlines(keepends=True)
        b = written.decode("utf-8").splitlines(keepends=True)
    except UnicodeDecodeError:
        return "  (binary file differs)\n"
    lines = [l if l.endswith("\n") else l + "\n\\ no newline at the end\n"
             for l in difflib.unified_diff(a, b, "committed/" + name, "generated/" + name, n=2)]
    if len(lines) > 30:
        lines = lines[:30] + ["... (%d more diff lines)\n" % (len(lines) - 30)]
    return "".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument("--root", default=here, help="the tree to check (default: this checkout)")
    args = ap.parse_args()
    root = os.path.abspath(args.root)

    with tempfile.TemporaryDirectory(prefix="plombaro-regen-") as copy:
        for tree in TREES:
            shutil.copytree(os.path.join(root, tree), os.path.join(copy, tree),
                            ignore=shutil.ignore_patterns(*SKIP))
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        for gen in GENERATORS:
            run = subprocess.run([sys.executable, os.path.join(copy, gen)], cwd=copy, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if run.returncode != 0:
                sys.stdout.write("check_generated: %s failed (exit %d):\n%s" % (gen, run.returncode, run.stdout))
                return 1

        before, after = files_under(root), files_under(copy)
        problems = []
        for name in sorted(after - before):
            problems.append("%s: written by a generator but not in the tree\n" % name)
        for name in sorted(before & after):
            committed, written = read(os.path.join(root, name)), read(os.path.join(copy, name))
            if committed != written:
                problems.append("%s: not what its generator writes\n%s" % (name, show_diff(committed, written, name)))

    if problems:
        sys.stdout.write("".join(problems))
        sys.stdout.write("check_generated: %d file(s) differ; run the generator named in tools/check_generated.py "
                         "that writes each and commit its output\n" % len(problems))
        return 1
    print("check_generated: %d generators reproduce the tree" % len(GENERATORS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
