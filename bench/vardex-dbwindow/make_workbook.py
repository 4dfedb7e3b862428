# make_workbook.py OUT ROWS COLUMNS: a workbook of ROWS rows under a header row, COLUMNS columns
# of numbers, texts and dates by turns, written as openpyxl writes large files.
import datetime, sys
import openpyxl

out, rows, columns = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
wb = openpyxl.Workbook(write_only=True)
s = wb.create_sheet('Data')
s.append(['C%d' % c for c in range(columns)])
day = datetime.datetime(2000, 1, 1)
for r in range(rows):
    s.append([r * 1.5 if c % 3 == 0 else 'text %d' % r if c % 3 == 1 else day + datetime.timedelta(hours=r)
              for c in range(columns)])
wb.save(out)
