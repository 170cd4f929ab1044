"""artlib: a small raster kit for drawing the game's first art in Python
(standard library only): the palette, shaded shapes, outlines, ASCII stamps,
and indexed PNG output."""
import math
import struct
import zlib

# ---------------------------------------------------------------- palette

def _hex(h):
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def _six(c):
    """Snaps an 8-bit colour to the 6-bit palette levels (as the game shows it)."""
    return tuple(round(round(v * 63 / 255) * 255 / 63) for v in c)


NAMED = {}   # index -> (name, rgb)


def _put(index, name, hexrgb):
    NAMED[index] = (name, _six(_hex(hexrgb)))


def _ramp(start, name, colours):
    for i, h in enumerate(colours):
        _put(start + i, f"{name} {i}", h)


# Fixed by the game: 0 black, 1 title text background, 8 tactical obstacle,
# 10 panel text, 15 white, 28 Grumjug dots, 31 allocation heading, 43 open
# ground, 58 Dorple dots, 63 tactical trees, 111 safe zone.
_put(0, "black (transparent)", "000000")
_put(1, "title text background", "1c2050")
_put(2, "outline", "140c1c")
_put(3, "grey 1", "2c2c34")
_put(4, "grey 2", "4c4c58")
_put(5, "grey 3", "70707c")
_put(6, "grey 4", "a0a0ac")
_put(7, "grey 5", "d0d0d8")
_put(8, "tactical rocks", "7c7c88")
_put(9, "shadow", "24301c")
_put(10, "panel text", "ffe890")
_put(11, "pale yellow", "fff4c4")
_put(12, "sky", "78b4ff")
_put(13, "deep sky", "3c64c8")
_put(14, "cream", "ffecd8")
_put(15, "white", "ffffff")
_ramp(16, "dorple blue", ["0c1c48", "163a7c", "2058b4", "3478e0", "58a0f8", "8cc8ff", "c4e6ff", "e8f6ff"])
_ramp(24, "fire", ["400c08", "701410", "a41c14", "d42c1c", "ff3c30", "ff7c20", "ffb430", "ffe040"])
_ramp(32, "terracotta", ["3c1408", "6c2810", "9c4018", "c85c24", "e8803c", "f8a860", "ffd098", "fff0d8"])
_ramp(40, "grass", ["0c2410", "16401a", "22602a", "3c8c34", "58a840", "80c458", "b0e080", "e0f8b0"])
_ramp(48, "water", ["08183c", "0c2c5c", "144488", "1c60a8", "3084c8", "58a8e0", "90d0f0", "d0f0ff"])
_put(56, "teal 0", "06303c")
_put(57, "teal 1", "0c5c6c")
_put(58, "tactical dorples", "30f0ff")
_put(59, "teal 3", "8cf8ff")
_put(60, "pine 0", "081c10")
_put(61, "pine 1", "0e3018")
_put(62, "pine 2", "184428")
_put(63, "tactical trees", "1c5028")
_ramp(64, "violet", ["1c0c34", "341458", "502080", "7030ac", "9448d4", "b878f0", "dcb0ff", "f4e4ff"])
_ramp(72, "pink", ["400c24", "701840", "a02860", "d04888", "f070b0", "ffa0d0", "ffd0e8", "fff0f8"])
_ramp(80, "wood", ["24140a", "3c2412", "5a381c", "7c5028", "9c6c38", "bc8c50", "d8b078", "f0d8a8"])
_ramp(88, "stone", ["1c1e26", "30343e", "464c58", "5e6472", "7a808e", "98a0ac", "b8c0ca", "dce2ea"])
_ramp(96, "gold", ["3c2c04", "6c5008", "a07810", "d0a018", "f0c428", "ffe050", "fff090", "fffcd0"])
_ramp(104, "wheat", ["4a3410", "7a5a1c", "a88030", "c8a040", "e0c060", "f0d888", "fff0b8", "e8bc40"])
_ramp(112, "mountain", ["2a2438", "403854", "5a5070", "7a7090", "9c94b0", "c0bad0", "e4e0f0", "fcfcff"])
_ramp(120, "earth", ["2a1c10", "443020", "604830", "7c6044", "98785a", "b49474", "d0b494", "ecd8bc"])


def _spare_colours():
    """Fills 128 to 254 with general ramps for later art: 15 hues of 8
    shades, then greys."""
    import colorsys
    i = 128
    for h in range(15):
        for v in range(8):
            r, g, b = colorsys.hsv_to_rgb(h / 15, 0.75 - v * 0.05, 0.15 + v * 0.12)
            NAMED[i] = (f"spare hue {h} {v}", _six((int(r * 255), int(g * 255), int(b * 255))))
            i += 1
    while i < 255:
        g = int((i - 248) * 255 / 6)
        NAMED[i] = (f"spare grey {i - 248}", _six((g, g, g)))
        i += 1
    NAMED[255] = ("never applied", (255, 0, 255))


_spare_colours()
PALETTE = [NAMED[i][1] for i in range(256)]


def write_gpl(path):
    with open(path, "w") as f:
        f.write("GIMP Palette\nName: Dorplewander\nColumns: 8\n")
        f.write("# The game palette. Index 0 is black and transparent in every sprite;\n")
        f.write("# index 255 is never applied by the game: never draw with it.\n")
        for i in range(256):
            name, (r, g, b) = NAMED[i]
            f.write(f"{r:3d} {g:3d} {b:3d}\t{i} {name}\n")


# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0] * w for _ in range(h)]

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return 0

    def set(self, x, y, c):
        x, y = int(x), int(y)
        if 0 <= x < self.w and 0 <= y < self.h and c is not None:
            self.px[y][x] = c

    def copy(self):
        c = Canvas(self.w, self.h)
        c.px = [row[:] for row in self.px]
        return c

    def blit(self, other, ox, oy, mirror=False):
        for y in range(other.h):
            for x in range(other.w):
                v = other.px[y][other.w - 1 - x if mirror else x]
                if v:
                    self.set(ox + x, oy + y, v)

    def mirrored(self):
        c = Canvas(self.w, self.h)
        c.px = [row[::-1] for row in self.px]
        return c

    def fill(self, c):
        for row in self.px:
            for x in range(self.w):
                row[x] = c


def shade(ramp, t):
    """Picks from a ramp (dark to light) by t in 0..1."""
    t = min(max(t, 0.0), 0.999)
    return ramp[int(t * len(ramp))]


def ellipse(cv, cx, cy, rx, ry, ramp, light=(-0.6, -0.8), flat=0.0, base=0.55):
    """Shaded ellipse: lit from the top left, darker at the rim below right."""
    lx, ly = light
    for y in range(int(cy - ry - 1), int(cy + ry + 2)):
        for x in range(int(cx - rx - 1), int(cx + rx + 2)):
            dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
            d = dx * dx + dy * dy
            if d <= 1.0:
                nz = math.sqrt(max(0.0, 1 - d))
                lit = -(dx * lx + dy * ly) * (1 - flat) * 0.55 + nz * 0.45 * (1 - flat)
                cv.set(x, y, shade(ramp, base + lit * 0.6 - (0.0 if d < 0.75 else 0.12)))


def rect(cv, x0, y0, x1, y1, c):
    for y in range(int(y0), int(y1) + 1):
        for x in range(int(x0), int(x1) + 1):
            cv.set(x, y, c)


def line(cv, x0, y0, x1, y1, c):
    steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
    for i in range(steps + 1):
        t = i / steps
        cv.set(round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t), c)


def polygon(cv, pts, c):
    ys = [p[1] for p in pts]
    for y in range(int(min(ys)), int(max(ys)) + 1):
        yc = y + 0.5
        xs = []
        for i in range(len(pts)):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
            if (y0 <= yc < y1) or (y1 <= yc < y0):
                xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                cv.set(x, y, c)


def outline(cv, colour=2, diagonal=False):
    """Rings every opaque shape with the outline colour (never index 0)."""
    add = []
    for y in range(cv.h):
        for x in range(cv.w):
            if cv.px[y][x]:
                continue
            near = [(1, 0), (-1, 0), (0, 1), (0, -1)]
            if diagonal:
                near += [(1, 1), (-1, 1), (1, -1), (-1, -1)]
            if any(cv.get(x + dx, y + dy) not in (0, colour) for dx, dy in near):
                add.append((x, y))
    for x, y in add:
        cv.px[y][x] = colour


def stamp(cv, art, ox, oy, keys):
    """Draws ASCII art; each character maps through keys ('.' and ' ' skip)."""
    for y, row in enumerate(art.strip("\n").split("\n")):
        for x, ch in enumerate(row):
            if ch in ". ":
                continue
            cv.set(ox + x, oy + y, keys[ch])


def strip(frames):
    """Frames side by side in one canvas."""
    w, h = frames[0].w, frames[0].h
    out = Canvas(w * len(frames), h)
    for i, f in enumerate(frames):
        for y in range(h):
            for x in range(w):
                out.px[y][i * w + x] = f.px[y][x]
    return out


# ---------------------------------------------------------------- PNG

def write_png(path, cv, palette=PALETTE):
    raw = b"".join(b"\x00" + bytes(row) for row in cv.px)
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", cv.w, cv.h, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def read_png(path):
    """Reads an 8-bit palette PNG written by write_png (or any non-interlaced one)."""
    data = open(path, "rb").read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            w, h = struct.unpack(">II", body[:8])
        elif tag == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    cv = Canvas(w, h)
    prev = [0] * w
    for y in range(h):
        f = raw[y * (w + 1)]
        row = list(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        for x in range(w):
            a = row[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if f == 1: row[x] = (row[x] + a) & 255
            elif f == 2: row[x] = (row[x] + b) & 255
            elif f == 3: row[x] = (row[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        cv.px[y] = row
        prev = row
    return cv
