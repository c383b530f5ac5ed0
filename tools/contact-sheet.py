#!/usr/bin/env python3
"""Puts screenshots side by side on one sheet, each scaled down, in rows (no libraries).

    tools/contact-sheet.py OUT.png --columns N [--scale K] IMAGE...

Each image (an 8-bit RGB or RGBA PNG, as the game's screenshots are) is shrunk by K (default
4, averaging each 2x2 of the K-by-K block) and placed left to right, top to bottom, N to a
row, on a dark background with a small gap. All images should share one size.
"""
import argparse
import struct
import sys
import zlib

GAP = 6
BACKGROUND = (24, 26, 30)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    if width is None:
        raise ValueError(f"{path}: no IHDR")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        unfilter(kind, line, prev, channels)
        rows.append(line)
        prev = line
    return width, height, channels, rows


def unfilter(kind, line, prev, bpp):
    n = len(line)
    if kind == 1:
        for i in range(bpp, n):
            line[i] = (line[i] + line[i - bpp]) & 255
    elif kind == 2:
        for i in range(n):
            line[i] = (line[i] + prev[i]) & 255
    elif kind == 3:
        for i in range(n):
            left = line[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
    elif kind == 4:
        for i in range(n):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            line[i] = (line[i] + pred) & 255


def shrink(image, k):
    width, height, ch, rows = image
    w, h = width // k, height // k
    half = max(1, k // 2)
    out = []
    for y in range(h):
        r0, r1 = rows[y * k], rows[min(height - 1, y * k + half)]
        line = bytearray(w * 3)
        for x in range(w):
            p0, p1 = x * k * ch, min(width - 1, x * k + half) * ch
            for c in range(3):
                line[x * 3 + c] = (r0[p0 + c] + r0[p1 + c] + r1[p0 + c] + r1[p1 + c]) >> 2
        out.append(line)
    return w, h, out


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out")
    ap.add_argument("images", nargs="+")
    ap.add_argument("--columns", type=int, default=5)
    ap.add_argument("--scale", type=int, default=4)
    args = ap.parse_args(argv)
    tiles = []
    for path in args.images:
        try:
            tiles.append(shrink(read_png(path), args.scale))
        except (OSError, ValueError, zlib.error) as e:
            print(f"contact-sheet: {e}", file=sys.stderr)
            return 1
    tw = max(t[0] for t in tiles)
    th = max(t[1] for t in tiles)
    cols = min(args.columns, len(tiles))
    rows_n = (len(tiles) + cols - 1) // cols
    width = cols * tw + (cols + 1) * GAP
    height = rows_n * th + (rows_n + 1) * GAP
    sheet = [bytearray(bytes(BACKGROUND) * width) for _ in range(height)]
    for i, (w, h, rows) in enumerate(tiles):
        x0 = GAP + (i % cols) * (tw + GAP)
        y0 = GAP + (i // cols) * (th + GAP)
        for y in range(h):
            sheet[y0 + y][x0 * 3:(x0 + w) * 3] = rows[y]
    write_png(args.out, width, height, sheet)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
