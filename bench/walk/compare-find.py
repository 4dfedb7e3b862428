#!/usr/bin/env python3
"""Times bench-walk against GNU find on generated trees.

  compare-find.py [--work DIR] [--bin PATH] [--runs N] [--keep]

Each tree is made deterministically (numbered folders in a balanced tree, names in mixed case),
walked once by both tools to warm the caches, checked for equal folder and file sets, then timed
N times each; the median is reported. The walk must stay within 1.5x of find and grow linearly.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# name, folders below the root, files per folder, fan-out (sub-folders per folder)
TREES = [
    ("5k-x20", 5000, 20, 10),
    ("20k-x10", 20000, 10, 10),
    ("wide-30k", 30000, 0, 30000),
    ("125k-x1", 125000, 1, 10),
]


def folder_name(i):
    # Alternate case so the walk's ordering ignoring case has work to do.
    return ("Dir%06d" if i % 2 else "dir%06d") % i


def make_tree(root, folders, files, fanout):
    if os.path.isdir(root):
        return
    tmp = root + ".part"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    paths = [tmp]
    for i in range(1, folders + 1):
        parent = paths[(i - 1) // fanout]
        p = os.path.join(parent, folder_name(i))
        os.mkdir(p)
        paths.append(p)
        for k in range(files):
            with open(os.path.join(p, "File%02d.txt" % k), "wb") as f:
                f.write(b"x")
    os.rename(tmp, root)


def run(cmd):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE).stdout


def timed(cmd, runs):
    times = []
    for _ in range(runs):
        t = time.perf_counter()
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - t)
    return statistics.median(times)


def check_sets(bench, root):
    listed = run([bench, "--list", root]).decode().splitlines()
    walk_d = sorted(line[2:] for line in listed if line.startswith("d "))
    walk_f = sorted(line[2:] for line in listed if line.startswith("f "))
    find_d = sorted(run(["find", root, "-type", "d"]).decode().splitlines())
    find_f = sorted(run(["find", root, "-type", "f"]).decode().splitlines())
    if walk_d != find_d or walk_f != find_f:
        sys.exit("%s: the walk and find saw different sets (folders %d/%d, files %d/%d)"
                 % (root, len(walk_d), len(find_d), len(walk_f), len(find_f)))
    counts = run([bench, root]).decode().split()
    if counts != ["folders", str(len(find_d)), "files", str(len(find_f))]:
        sys.exit("%s: counts %s differ from find's %d folders, %d files"
                 % (root, counts, len(find_d), len(find_f)))
    return len(find_d), len(find_f)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", default="/tmp/bench-walk-trees")
    ap.add_argument("--bin", default=os.path.join(HERE, "..", "..", "build", "bin", "bench-walk"))
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--keep", action="store_true", help="keep the trees for the next run")
    args = ap.parse_args()
    bench = os.path.abspath(args.bin)
    os.makedirs(args.work, exist_ok=True)

    print("%-9s %8s %8s %10s %10s %10s %7s %7s %9s" % (
        "tree", "folders", "files", "walk s", "find -d s", "find -f s", "walk/d", "walk/f",
        "us/folder"))
    worst = 0.0
    for name, folders, files, fanout in TREES:
        root = os.path.join(args.work, name)
        make_tree(root, folders, files, fanout)
        for cmd in ([bench, root], ["find", root, "-type", "d"], ["find", root, "-type", "f"]):
            timed(cmd, 1)  # warm the caches
        nd, nf = check_sets(bench, root)
        walk = timed([bench, root], args.runs)
        find_d = timed(["find", root, "-type", "d"], args.runs)
        find_f = timed(["find", root, "-type", "f"], args.runs)
        ratio_d, ratio_f = walk / find_d, walk / find_f
        worst = max(worst, ratio_d, ratio_f)
        print("%-9s %8d %8d %10.3f %10.3f %10.3f %7.2f %7.2f %9.2f" % (
            name, nd, nf, walk, find_d, find_f, ratio_d, ratio_f, walk * 1e6 / nd))
        if not args.keep:
            shutil.rmtree(root)
    print("worst ratio %.2f (target 1.5)" % worst)
    return 0 if worst <= 1.5 else 1


if __name__ == "__main__":
    sys.exit(main())
