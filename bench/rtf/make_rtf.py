#!/usr/bin/env python3
"""Writes an RTF document of about the given size (default 5 MB) to the given path: font and
colour tables, runs of bold, italic, size and colour, \\uN and \\'hh characters, nested groups
and a picture group that readers skip."""
import random
import sys

path = sys.argv[1]
target = int(sys.argv[2]) if len(sys.argv) > 2 else 5 * 1024 * 1024
rnd = random.Random(7)
words = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
         "incididunt ut labore et dolore magna aliqua brace").split()
out = [r"{\rtf1\ansi\ansicpg1252\deff0\uc1",
       r"{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}{\f2\fmodern Courier New;}}",
       r"{\colortbl;\red0\green0\blue0;\red200\green0\blue0;\red0\green120\blue0;\red0\green0\blue200;}",
       r"{\*\generator bench;}"]
size = sum(len(s) for s in out)
picture = r"{\*\shppict{\pict\pngblip\picw16\pich16 " + "89504e470d0a1a0a" * 64 + "}}"
n = 0
while size < target:
    parts = []
    for _ in range(40):
        w = rnd.choice(words)
        kind = rnd.randrange(9)
        if kind == 0:
            parts.append(r"{\b " + w + "}")
        elif kind == 1:
            parts.append(r"{\i " + w + "}")
        elif kind == 2:
            parts.append(r"{\fs" + str(rnd.choice((18, 24, 32))) + " " + w + "}")
        elif kind == 3:
            parts.append(r"{\cf" + str(rnd.randrange(1, 5)) + " " + w + r" {\b\i nested " + w + "}}")
        elif kind == 4:
            parts.append(r"caf\'e9")
        elif kind == 5:
            parts.append(r"\u8364?uro")
        elif kind == 6:
            parts.append(r"{\f" + str(rnd.randrange(3)) + " " + w + "}")
        else:
            parts.append(w)
    n += 1
    line = " ".join(parts) + (picture if n % 50 == 0 else "") + r"\par" + "\n"
    out.append(line)
    size += len(line)
out.append("}")
with open(path, "w", encoding="ascii") as f:
    f.write("\n".join(out[:4]) + "\n" + "".join(out[4:]))
