"""Writes a dBase III table of N records (default 1,000,000) byte by byte: C, N, N with
decimals, D and L fields, every 10th record deleted."""
import struct
import sys

path = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
fields = [(b'NAME', b'C', 20, 0), (b'CITY', b'C', 15, 0), (b'QTY', b'N', 8, 0),
          (b'PRICE', b'N', 10, 2), (b'BORN', b'D', 8, 0), (b'OK', b'L', 1, 0)]
record_length = 1 + sum(f[2] for f in fields)
header_length = 32 + 32 * len(fields) + 1
cities = [b'Oslo', b'Lyon', b'Graz', b'Porto', b'Gent', b'Turku']
with open(path, 'wb') as out:
    out.write(struct.pack('<B3BIHH20x', 0x03, 126, 12, 16, count, header_length, record_length))
    for name, kind, width, decimals in fields:
        out.write(struct.pack('<11sc4xBB14x', name, kind, width, decimals))
    out.write(b'\r')
    chunk = []
    for i in range(count):
        chunk.append(b''.join([
            b'*' if i % 10 == 9 else b' ',
            (b'Name %d' % i).ljust(20),
            cities[i % len(cities)].ljust(15),
            (b'%d' % (i % 100000)).rjust(8),
            (b'%d.%02d' % (i % 5000, i % 100)).rjust(10),
            b'%04d%02d%02d' % (1950 + i % 70, 1 + i % 12, 1 + i % 28),
            b'T' if i % 2 else b'F',
        ]))
        if len(chunk) == 10000:
            out.write(b''.join(chunk))
            chunk = []
    out.write(b''.join(chunk))
    out.write(b'\x1a')
