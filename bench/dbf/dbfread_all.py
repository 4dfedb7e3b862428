"""Reads every value of every record of a dBase table with dbfread (Windows-1252 text), as the
engine's bench does, and prints the counts the bench prints: "records N" and "fields F"."""
import sys

from dbfread import DBF

n = 0
fields = 0
for record in DBF(sys.argv[1], encoding="cp1252"):
    values = list(record.values())
    fields = len(values)
    n += 1
print("records", n)
print("fields", fields)
