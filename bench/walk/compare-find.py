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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import treegen  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# name, folders below the root, files per folder, fan-out (sub-folders per folder)
TREES = [
    ("5k-x20", 5000, 20, 10),
    ("20k-x10", 20000, 10, 10),
    ("wide-30k", 30000, 0, 30000),
    ("125k-x1", 125000, 1, 10),
]


def make_tree(root, folders, files, fanout):
    treegen.make_tree(root, folders, files, fanout, file_name=lambda i, k: "File%02d.txt" % k)


def run(cmd):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE).stdout


def timed(cmd, runs):
    """Median wall time and median processor time (user + system) of runs of cmd. The processor
    time is what to compare on a busy machine, where the wall time also counts waiting."""
    walls, cpus = [], []
    for _ in range(runs):
        t = time.perf_counter()
        p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(p.pid, 0)
        walls.append(time.perf_counter() - t)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("%s failed" % " ".join(cmd))
        cpus.append(usage.ru_utime + usage.ru_stime)
    return statistics.median(walls), statistics.median(cpus)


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

    print("times in seconds, median of %d runs: wall (processor)" % args.runs)
    print("%-9s %7s %7s %15s %15s %15s %11s %11s %9s" % (
        "tree", "folders", "files", "walk", "find -type d", "find -type f", "walk/d",
        "walk/f", "us/folder"))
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
        ratio_d = (walk[0] / find_d[0], walk[1] / find_d[1])
        ratio_f = (walk[0] / find_f[0], walk[1] / find_f[1])
        worst = max(worst, ratio_d[1], ratio_f[1])
        pair = lambda t: "%6.3f (%6.3f)" % t
        ratio = lambda r: "%4.2f (%4.2f)" % r
        print("%-9s %7d %7d %15s %15s %15s %11s %11s %9.1f" % (
            name, nd, nf, pair(walk), pair(find_d), pair(find_f), ratio(ratio_d),
            ratio(ratio_f), walk[1] * 1e6 / nd))
        if not args.keep:
            shutil.rmtree(root)
    print("worst processor-time ratio %.2f (target 1.5); us/folder is processor time" % worst)
    return 0 if worst <= 1.5 else 1


if __name__ == "__main__":
    sys.exit(main())
