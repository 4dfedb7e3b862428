# make_workbook.py OUT ROWS COLUMNS [SHEETS]: a workbook of SHEETS sheets (2 by default), each of
# ROWS rows under a header row and COLUMNS columns of numbers, texts (from a table of shared
# strings) and date-times by turns. The parts are written directly, as spreadsheet programs
# write them (cell references, shared strings, a date style), and fast enough for millions of
# cells; each sheet stays under the size a reader unpacks.
import sys
import zipfile

out, rows, columns = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
sheets = int(sys.argv[4]) if len(sys.argv) > 4 else 2
NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'


def letters(c):
    s = ''
    c += 1
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s


names = [letters(c) for c in range(columns)]
words = ['text %d' % i for i in range(1000)]


def sheet_xml():
    yield '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="%s"><sheetData>' % NS
    yield '<row r="1">' + ''.join('<c r="%s1" t="s"><v>%d</v></c>' % (n, c % 1000) for c, n in enumerate(names)) + '</row>'
    for r in range(2, rows + 2):
        cells = []
        for c, n in enumerate(names):
            if c % 3 == 0:
                cells.append('<c r="%s%d"><v>%d.5</v></c>' % (n, r, r))
            elif c % 3 == 1:
                cells.append('<c r="%s%d" t="s"><v>%d</v></c>' % (n, r, r % 1000))
            else:
                cells.append('<c r="%s%d" s="1"><v>%.4f</v></c>' % (n, r, 36526 + r / 24.0))
        yield '<row r="%d">%s</row>' % (r, ''.join(cells))
    yield '</sheetData></worksheet>'


with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml',
               '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
               '<Default Extension="xml" ContentType="application/xml"/>'
               '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
               '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
               '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
               + ''.join('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % (i + 1) for i in range(sheets))
               + '</Types>')
    z.writestr('_rels/.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % REL)
    z.writestr('xl/workbook.xml', '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets></workbook>'
               % (NS, REL, ''.join('<sheet name="Data%d" sheetId="%d" r:id="rId%d"/>' % (i + 1, i + 1, i + 1) for i in range(sheets))))
    z.writestr('xl/_rels/workbook.xml.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               + ''.join('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>' % (i + 1, REL, i + 1) for i in range(sheets))
               + '<Relationship Id="rId%d" Type="%s/styles" Target="styles.xml"/>' % (sheets + 1, REL)
               + '<Relationship Id="rId%d" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % (sheets + 2, REL)
               + '</Relationships>')
    z.writestr('xl/styles.xml', '<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="%s">'
               '<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy-mm-dd hh:mm"/></numFmts>'
               '<fonts count="1"><font/></fonts><fills count="1"><fill/></fills><borders count="1"><border/></borders>'
               '<cellStyleXfs count="1"><xf/></cellStyleXfs>'
               '<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>' % NS)
    z.writestr('xl/sharedStrings.xml', '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>'
               % (NS, len(words), len(words), ''.join('<si><t>%s</t></si>' % w for w in words)))
    for i in range(sheets):
        with z.open('xl/worksheets/sheet%d.xml' % (i + 1), 'w', force_zip64=True) as f:
            for part in sheet_xml():
                f.write(part.encode())
