"""Deterministic folder trees for the benchmarks that walk a disk."""
import os
import shutil
import subprocess


def folder_name(i):
    # Alternate case so an ordering that ignores case has work to do.
    return ("Dir%06d" if i % 2 else "dir%06d") % i


def make_tree(root, folders, files, fanout, file_name, file_size=lambda i, k: 1):
    """Builds root with `folders` folders, `fanout` per parent, breadth first, each holding
    `files` files named file_name(i, k) of file_size(i, k) bytes. An existing root is kept;
    the tree appears under its name only once complete."""
    if os.path.isdir(root):
        return
    tmp = root + ".part"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    paths = [tmp]
    for i in range(1, folders + 1):
        p = os.path.join(paths[(i - 1) // fanout], folder_name(i))
        os.mkdir(p)
        paths.append(p)
        for k in range(files):
            with open(os.path.join(p, file_name(i, k)), "wb") as f:
                f.write(b"x" * file_size(i, k))
    os.rename(tmp, root)


# The trees both catalog benches walk: names that differ only in case, mixed kinds, sizes.
CATALOG_TREES = [("5k-x10", 5000, 10, 10), ("20k-x10", 20000, 10, 10)]
CATALOG_EXTS = [".jpg", ".JPG", ".mp3", ".txt", ".Doc", ".zip", ".xyz", ".png", "", ".dbf"]


def make_catalog_tree(root, folders, files, fanout):
    make_tree(
        root, folders, files, fanout,
        file_name=lambda i, k: ("File%02d" if k % 3 else "file%02d") % k
        + CATALOG_EXTS[(i + k) % len(CATALOG_EXTS)],
        file_size=lambda i, k: k * 37)


def find_listing(root, tsv):
    """What find says of every file below root (path, size, time a line, tab-separated): a
    function writing it to tsv, called once here to warm the caches."""
    cmd = ["find", root, "-type", "f", "-printf", "%p\t%s\t%T@\n"]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)

    def run():
        with open(tsv, "wb") as f:
            subprocess.run(cmd, check=True, stdout=f)
    return run
