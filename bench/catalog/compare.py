#!/usr/bin/env python3
"""Times bench-catalog against find + sqlite3 on generated trees.

  compare.py [--work DIR] [--bin PATH] [--runs N]

  --bin: the bench-catalog to time (a build's bin folder's, e.g. build/bin/bench-catalog), so
  that two builds can be compared on the same trees.

For each tree (5,000 and 20,000 folders, 10 files each, names in mixed case) the caches are
warmed, then, in the same run and N times each (the best of the N reported, on a shared machine
the figure least disturbed by others):
  - bench-catalog ROOT FILE.sdb, which prints its walk and database times and peak memory;
  - find ROOT -type f -printf '%p\\t%s\\t%T@\\n' into a file;
  - sqlite3 importing that file into a table of the catalog's schema (an empty catalog made by
    bench-catalog), rows put into FileTable with its index.
The catalog's FileLocation set is checked against find's. Target: bench-catalog within
1.0 x (find + import), time growing linearly, peak memory flat. bench_s is the whole process;
walk_s and db_s are its two threads' times (they overlap).
"""
import argparse
import os
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import treegen  # noqa: E402
from benchtime import timed  # noqa: E402


TARGET = 1.0  # bench-catalog's time over find's and the import's together


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", default="/tmp/bench-catalog")
    ap.add_argument("--bin", default=os.path.join(os.path.dirname(__file__), "../../build/bin/bench-catalog"))
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    empty = os.path.join(a.work, "empty.sdb")
    subprocess.run([a.bin, os.path.join(a.work, "no-such-folder"), empty], check=True,
                   stdout=subprocess.DEVNULL)
    ok = True
    print("%-8s %7s %8s %8s %8s %8s %8s %8s %9s %6s" % (
        "tree", "files", "find_s", "import_s", "bench_s", "walk_s", "db_s", "ratio", "peak_kb", "same"))
    for name, folders, files, fanout in treegen.CATALOG_TREES:
        root = os.path.join(a.work, name)
        treegen.make_catalog_tree(root, folders, files, fanout)
        db = os.path.join(a.work, name + ".sdb")
        tsv = os.path.join(a.work, name + ".tsv")
        imp = os.path.join(a.work, name + "-import.sdb")
        run_find = treegen.find_listing(root, tsv)

        script = ("CREATE TEMP TABLE staging(p TEXT, s TEXT, t TEXT);\n"
                  ".mode tabs\n.import %s staging\n"
                  "BEGIN;\nINSERT INTO FileTable (FileName, FileLocation, FileSize, Date) "
                  "SELECT p, p, s, t FROM staging;\nCOMMIT;\n" % tsv)

        def fresh_import():
            shutil.copyfile(empty, imp)

        def fresh_bench():
            # Both sides start without the last run's database (unlinking it is not the build's).
            if os.path.exists(db):
                os.remove(db)

        def run_import():
            subprocess.run(["sqlite3", imp], input=script.encode(), check=True)

        last = {}

        def run_bench():
            out = subprocess.run([a.bin, root, db], check=True, stdout=subprocess.PIPE).stdout
            last.update(dict(line.split() for line in out.decode().splitlines()))

        t_find = timed(run_find, a.runs, pick=min)
        t_import = timed(run_import, a.runs, fresh_import, pick=min)
        t_bench = timed(run_bench, a.runs, fresh_bench, pick=min)
        with open(tsv, "rb") as f:
            found = {line.split(b"\t")[0].decode() for line in f if line.strip()}
        con = sqlite3.connect(db)
        stored = {r[0] for r in con.execute("SELECT FileLocation FROM FileTable")}
        con.close()
        same = found == stored
        ratio = t_bench / (t_find + t_import)
        ok = ok and same and ratio <= TARGET
        print("%-8s %7d %8.3f %8.3f %8.3f %8s %8s %8.2f %9s %6s" % (
            name, len(found), t_find, t_import, t_bench, last["walk_s"], last["database_s"],
            ratio, last["peak_kb"], "yes" if same else "NO"))
    print("target: ratio <= %.1f, same rows: %s" % (TARGET, "met" if ok else "NOT MET"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
