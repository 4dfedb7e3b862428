#!/usr/bin/env python3
"""Times bench-brontel-catalog against find + sqlite3 on generated trees.

  compare.py [--work DIR] [--bin PATH] [--runs N]

  --bin: the bench-brontel-catalog to time (a build's bin folder's), so that two builds can be
  compared on the same trees.
  --paired N: on the 5,000-folder tree only, N paired runs instead: each run times the anchor
  (find into a file, then sqlite3's import) and the build (the time it prints, as below) back
  to back, in alternating order,
  and the median of the N ratios is the figure, with the load average before and after. On a
  machine others share, a pair sees the same load, where best-of-N picks each side's luckiest
  moment apart. --also PATH (repeatable) times other builds' bench programs in the same pairs.

For each tree (5,000 and 20,000 folders, 10 files each, names in mixed case) the caches are
warmed, then, in the same run and N times each (the best of the N reported, on a shared machine the
figure least disturbed by others):
  - bench-brontel-catalog ROOT CATALOGS, which prints its walk, database, build and tree times
    and the peak memory of the build (and of the tree after it, which holds every entry);
  - find ROOT -type f -printf '%p\\t%s\\t%T@\\n' into a file;
  - sqlite3 importing that file into a table of the catalog detail layout;
  - sqlite3 reading the catalog's rows in the tree's Type order (the columns the tree shows).
The catalog's FilePath set is checked against find's. Targets: the build within 1.0 x
(find + import); time growing linearly (20,000 against 5,000 folders); peak memory flat; the
200,000-entry tree within 2 x of sqlite3's ordered read.
"""
import argparse
import os
import sqlite3
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import treegen  # noqa: E402
from benchtime import timed  # noqa: E402


# The detail layout's columns, as the record file stores them (c0 .. c11).
DETAIL = ("CREATE TABLE detail(ID INTEGER, FileType TEXT, FileName TEXT, FilePath TEXT, "
          "FileDescription TEXT, FileExt TEXT, FileSize TEXT, FileIconPath TEXT, Folder TEXT, "
          "SearchWord TEXT, DateCreated TEXT, LastUpdated TEXT)")
# What the tree reads, in its Type order: ID, FileName, FileDescription, Folder, LastUpdated,
# FilePath, FileIconPath, FileExt and the key FileType, sorted by FileType, FileName.
TREE_READ = "SELECT c0, c2, c4, c8, c11, c3, c7, c5, c1 FROM cds_rows ORDER BY c1, c2, rowid;"


TARGET = 1.0  # the build's time over find's and the import's together


def anchor_parts(a, root, name):
    """The anchor's two steps for one tree: find into a file, and sqlite3 importing it into a
    fresh table of the detail layout (the table made untimed)."""
    tsv = os.path.join(a.work, name + ".tsv")
    imp = os.path.join(a.work, name + "-import.sqlite")
    run_find = treegen.find_listing(root, tsv)
    script = ("CREATE TEMP TABLE staging(p TEXT, s TEXT, t TEXT);\n"
              ".mode tabs\n.import %s staging\n"
              "BEGIN;\nINSERT INTO detail (ID, FileType, FileName, FilePath, FileDescription, "
              "FileExt, FileSize, Folder, SearchWord, DateCreated, LastUpdated) "
              "SELECT rowid, 'Pictures', p, p, p, '', s, '', p, t, t FROM staging;\nCOMMIT;\n" % tsv)

    def fresh_import():
        if os.path.exists(imp):
            os.remove(imp)
        con = sqlite3.connect(imp)
        con.execute(DETAIL)
        con.commit()
        con.close()

    def run_import():
        subprocess.run(["sqlite3", imp], input=script.encode(), check=True)

    return tsv, run_find, fresh_import, run_import


def paired(a):
    name, folders, files, fanout = treegen.CATALOG_TREES[0]
    root = os.path.join(a.work, name)
    treegen.make_catalog_tree(root, folders, files, fanout)
    tsv, run_find, fresh_import, run_import = anchor_parts(a, root, name)
    bins = [a.bin] + a.also
    catalogs = [os.path.join(a.work, name + "-catalogs-%d" % i) for i in range(len(bins))]

    def clock(fn):
        t = time.perf_counter()
        fn()
        return time.perf_counter() - t

    def anchor():
        t = clock(run_find)
        fresh_import()
        return t + clock(run_import)

    def build(i):
        # The build's own time, as it prints it (as above): the program's start, which loads
        # every library of the whole program, is no part of a build.
        out = subprocess.run([bins[i], root, catalogs[i]], check=True, stdout=subprocess.PIPE).stdout
        return int(dict(line.split() for line in out.decode().splitlines())["ms"]) / 1000

    for i in range(len(bins)):  # warm every cache once, untimed
        build(i)
    anchor()
    load_before = os.getloadavg()
    ratios = [[] for _ in bins]
    print("%4s %9s" % ("run", "anchor_s") + "".join(" %9s %6s" % ("build%d_s" % i, "ratio")
                                                    for i in range(len(bins))))
    for r in range(a.paired):
        # Alternate which side goes first, so neither always meets the other's after-effects.
        if r % 2:
            builds = [build(i) for i in range(len(bins))]
            t_anchor = anchor()
        else:
            t_anchor = anchor()
            builds = [build(i) for i in range(len(bins))]
        line = "%4d %9.3f" % (r + 1, t_anchor)
        for i, b in enumerate(builds):
            ratios[i].append(b / t_anchor)
            line += " %9.3f %6.2f" % (b, b / t_anchor)
        print(line, flush=True)
    load_after = os.getloadavg()
    with open(tsv, "rb") as f:
        found = sum(1 for line in f if line.strip())
    ok = True
    for i, b in enumerate(bins):
        med = statistics.median(ratios[i])
        ok = ok and med <= TARGET
        print("%s: median ratio %.2f over %d paired runs (min %.2f, max %.2f)"
              % (b, med, a.paired, min(ratios[i]), max(ratios[i])))
    print("files %d; load average before %.2f %.2f %.2f, after %.2f %.2f %.2f; %d processors"
          % ((found,) + load_before + load_after + (os.cpu_count(),)))
    print("target: median ratio <= %.1f: %s" % (TARGET, "met" if ok else "NOT MET"))
    return 0 if ok else 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", default="/tmp/bench-brontel-catalog")
    ap.add_argument("--bin", default=os.path.join(os.path.dirname(__file__),
                                                  "../../build/bin/bench-brontel-catalog"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--paired", type=int, default=0)
    ap.add_argument("--also", action="append", default=[])
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    if a.paired:
        return paired(a)
    ok = True
    rows = {}
    print("%-8s %7s %7s %8s %8s %7s %7s %6s %8s %8s %6s %9s %5s" % (
        "tree", "files", "find_s", "import_s", "build_s", "walk_s", "db_s", "ratio",
        "tree_s", "sqlrd_s", "tratio", "peak_kb", "same"))
    for name, folders, files, fanout in treegen.CATALOG_TREES:
        root = os.path.join(a.work, name)
        treegen.make_catalog_tree(root, folders, files, fanout)
        catalogs = os.path.join(a.work, name + "-catalogs")
        tsv, run_find, fresh_import, run_import = anchor_parts(a, root, name)

        last = {}

        def run_bench():
            out = subprocess.run([a.bin, root, catalogs], check=True, stdout=subprocess.PIPE).stdout
            got = dict(line.split() for line in out.decode().splitlines())
            # Times keep the best run; the rest (counts, memory) the last.
            for k, v in got.items():
                if k.endswith("ms") and k in last:
                    v = str(min(int(v), int(last[k])))
                last[k] = v

        detail = os.path.join(catalogs, "benchDTL.cds")

        def run_read():
            subprocess.run(["sqlite3", detail, TREE_READ], check=True, stdout=subprocess.DEVNULL)

        t_find = timed(run_find, a.runs, pick=min)
        t_import = timed(run_import, a.runs, fresh_import, pick=min)
        timed(run_bench, a.runs)
        t_read = timed(run_read, a.runs, pick=min)
        with open(tsv, "rb") as f:
            found = {line.split(b"\t")[0].decode() for line in f if line.strip()}
        con = sqlite3.connect(detail)
        stored = {r[0] for r in con.execute("SELECT c3 FROM cds_rows")}
        con.close()
        same = found == stored
        build_s = int(last["ms"]) / 1000
        tree_s = int(last["tree-ms"]) / 1000
        ratio = build_s / (t_find + t_import)
        tratio = tree_s / t_read
        rows[name] = (build_s, int(last["peak-rss-kb"]))
        ok = ok and same and ratio <= TARGET
        if name.startswith("20k"):
            ok = ok and tratio <= 2.0
        print("%-8s %7d %7.3f %8.3f %8.3f %7.3f %7.3f %6.2f %8.3f %8.3f %6.2f %9s %5s" % (
            name, len(found), t_find, t_import, build_s, int(last["walk-ms"]) / 1000,
            int(last["db-ms"]) / 1000, ratio, tree_s, t_read, tratio, last["peak-rss-kb"],
            "yes" if same else "NO"))
    (small, small_kb), (big, big_kb) = rows["5k-x10"], rows["20k-x10"]
    growth = big / small
    print("growth 20k/5k: %.2f (4.00 is linear); build peak memory 20k/5k: %.2f; tree peak %s kb"
          % (growth, big_kb / small_kb, last["tree-peak-rss-kb"]))
    ok = ok and growth <= 5.0
    print("targets: ratio <= %.1f, tree ratio <= 2.0, growth <= 5.0, same rows: %s"
          % (TARGET, "met" if ok else "NOT MET"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
