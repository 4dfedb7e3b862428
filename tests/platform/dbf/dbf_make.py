"""Makes a table with python3-dbf: kind is 'db3' (dBase III, .dbt) or 'fp' (FoxPro, .fpt)."""
import datetime
import sys

import dbf

path, kind = sys.argv[1], sys.argv[2]
table = dbf.Table(path, 'name C(20); qty N(5,0); price N(8,2); born D; ok L; notes M',
                  dbf_type=kind, codepage='cp1252')
table.open(dbf.READ_WRITE)
table.append(('Zoë', 12, 3.25, datetime.date(2001, 2, 3), True, 'memo one\r\nline two'))
table.append(('Bob', -4, 0.5, None, False, ''))
table.append(('Cy', 0, 100.0, datetime.date(1999, 12, 31), None, 'x' * 700))
table.close()
