#!/usr/bin/env python3
"""make_png.py WIDTH HEIGHT PATH [COUNT]: an 8-bit RGB PNG with a varied
pattern and a white square in every 64 x 64 block (the default Key Color, so
every layer draws, connection lines among them), at PATH, or COUNT copies
named PATH/f000.png on (a folder)."""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)


def png(width, height):
    def value(x, y, c):
        if x % 64 < 8 and y % 64 < 8:
            return 255
        return (x * 7 + y * 13) % 256 if c == 0 else (x * 3 + y) % 256 if c == 1 else y * 5 % 256
    # Rows repeat every 64; each is made once.
    rows = [b'\0' + bytes(value(x, y, c) for x in range(width) for c in range(3)) for y in range(64)]
    packer = zlib.compressobj(1)
    body = b''.join(packer.compress(rows[y % 64]) for y in range(height)) + packer.flush()
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', body) + chunk(b'IEND', b'')


width, height, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
data = png(width, height)
if len(sys.argv) > 4:
    os.makedirs(path, exist_ok=True)
    for i in range(int(sys.argv[4])):
        with open(os.path.join(path, 'f%03d.png' % i), 'wb') as f:
            f.write(data)
else:
    with open(path, 'wb') as f:
        f.write(data)
