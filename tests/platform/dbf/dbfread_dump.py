"""Prints a dBase table as dbfread sees it, one JSON document: live and deleted records."""
import datetime
import decimal
import json
import sys

from dbfread import DBF


def plain(value):
    if isinstance(value, (datetime.date, datetime.datetime)):
        return value.isoformat()
    if isinstance(value, decimal.Decimal):
        return str(value)
    if isinstance(value, bytes):
        return value.decode('latin-1')
    return value


def rows(records):
    return [{name: plain(value) for name, value in record.items()} for record in records]


path, encoding = sys.argv[1], sys.argv[2]
table = DBF(path, encoding=encoding, char_decode_errors='strict')
print(json.dumps({'live': rows(table), 'deleted': rows(table.deleted)}, ensure_ascii=False))
