"""Makes a table with python3-dbf: kind is 'db3' (dBase III, .dbt), 'fp' (FoxPro, .fpt) or 'vfp'
(Visual FoxPro: its binary types, a memo and two fields that may be NULL)."""
import datetime
import sys

import dbf

path, kind = sys.argv[1], sys.argv[2]
if kind == 'vfp':
    table = dbf.Table(path, 'name C(12) null; born D null; qty I; price Y; stamp T; ratio B; '
                      'ok L; notes M', dbf_type='vfp', codepage='cp1252')
    table.open(dbf.READ_WRITE)
    table.append(('Zoë', datetime.date(2001, 2, 3), 12, 3.25, datetime.datetime(2001, 2, 3, 4, 5, 6),
                  0.1, True, 'memo one\r\nline two'))
    table.append((None, None, -4, 0.5, None, 2.5, False, ''))
    table.close()
    sys.exit(0)
table = dbf.Table(path, 'name C(20); qty N(5,0); price N(8,2); born D; ok L; notes M',
                  dbf_type=kind, codepage='cp1252')
table.open(dbf.READ_WRITE)
table.append(('Zoë', 12, 3.25, datetime.date(2001, 2, 3), True, 'memo one\r\nline two'))
table.append(('Bob', -4, 0.5, None, False, ''))
table.append(('Cy', 0, 100.0, datetime.date(1999, 12, 31), None, 'x' * 700))
table.close()
