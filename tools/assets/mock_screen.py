#!/usr/bin/env python3
"""mock_screen.py: paints a game screen (360 x 200) from the asset sources the
way the game lays it out, for reviewing the art without running the game.

    python3 tools/assets/mock_screen.py out.png [scale] [title]
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import Canvas, read_png, write_png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
S = 24


def manifest():
    out = {}
    for line in open(os.path.join(ROOT, "manifest.txt")):
        if line.strip() and not line.startswith("#"):
            kind, base, w, h = line.split()
            sheet = read_png(os.path.join(ROOT, "art", base + ".png"))
            w, h = int(w), int(h)
            frames = []
            for f in range(sheet.w // w):
                c = Canvas(w, h)
                c.px = [row[f * w:(f + 1) * w] for row in sheet.px]
                frames.append(c)
            out[base] = frames
    return out


def load_map():
    names, legend, grid, in_grid = {}, {}, [], False
    for line in open(os.path.join(ROOT, "dorple.map.txt")):
        line = line.rstrip("\n")
        if in_grid:
            if line:
                grid.append(line)
        elif line.startswith("terrain"):
            _, code, ch, name = line.split()
            names[int(code)] = name
            legend[ch] = int(code)
        elif line.strip() == "map":
            in_grid = True
    return names, [[legend[c] for c in row] for row in grid]


def load_font():
    glyphs, code, rows = {}, None, []
    for line in open(os.path.join(ROOT, "font6x8.txt")):
        line = line.rstrip("\n")
        if line.startswith("char"):
            code, rows = int(line.split()[1]), []
            glyphs[code] = rows
        elif code is not None and len(line) == 6 and set(line) <= set("#."):
            rows.append(line)
    return glyphs


def text(page, font, x, y, s, colour, back=None):
    for ch in s:
        rows = font.get(ord(ch), ["......"] * 8)
        for gy, row in enumerate(rows):
            for gx, bit in enumerate(row):
                if bit == "#":
                    page.set(x + gx, y + gy, colour)
                elif back is not None:
                    page.set(x + gx, y + gy, back)
        x += 6


def draw_view(page, art, names, grid, cx, cy, px, py, rx, ry, actors, frame_no=0):
    H, W = len(grid), len(grid[0])
    for i in range(-ry, ry + 1):
        for j in range(-rx, rx + 1):
            x, y = (cx + j) % W, (cy + i) % H
            t = art[names[grid[y][x]]][0]
            ax, ay = px + S * j, py + S * i
            page.blit(t, ax - t.w, ay - t.h)
            for (axx, ayy, fx, fy, base, fr) in actors:
                if (axx, ayy) == (x, y):
                    img = art[base][fr % len(art[base])]
                    page.blit(img, px + S * (j - 1) + fx - img.w, py + S * (i - 1) + fy - img.h)


def main():
    out = sys.argv[1]
    scale = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    title = len(sys.argv) > 3 and sys.argv[3] == "title"
    art, (names, grid), font = manifest(), load_map(), load_font()
    for y in range(1, 20):          # the safe zone, painted on the right
        grid[y][28] = grid[y][29] = 3
    page = Canvas(380, 260)
    actors = [  # square x, y, fine x, fine y, animation, frame
        (24, 9, 16, 16, "dorplino", 0), (25, 8, 14, 18, "dorple", 0), (26, 10, 18, 12, "dorpwiz", 0),
        (23, 11, 15, 17, "dorplett", 0), (27, 7, 12, 18, "house", 0), (21, 9, 13, 16, "cgrumjug", 0),
        (20, 7, 14, 19, "grumjug", 1), (22, 12, 23, 18, "grumbugg", 0), (19, 10, 15, 15, "grave", 0),
        (24, 12, 14, 16, "bblast", 0), (19, 8, 12, 17, "grumbomb", 0), (25, 11, 14, 17, "ubblast", 0),
        (18, 12, 15, 16, "lgrumbug", 2), (27, 13, 16, 16, "dorple", 3), (20, 11, 17, 15, "grumbom4", 0),
        (15, 1, 20, 20, "grumking", 0)]
    if title:
        draw_view(page, art, names, grid, 15, 5, 185, 140, 6, 4, actors)
        logo = art["dorplog"][0]
        page.blit(logo, 75, 50)
        text(page, font, 95, 120, "Press a key to begin play.", 15, 1)
        screen = page
        crop = (0, 0)
    else:
        cur = actors[0]
        draw_view(page, art, names, grid, cur[0], cur[1], 225 - cur[2], 150 - cur[3], 7, 4, actors)
        for y in range(20, 220):
            for x in range(370, 380):
                page.px[y][x] = 0
        for y in range(198, 220):
            for x in range(30, 360):
                page.px[y][x] = 0
        page.blit(art["dorplino"][0], 30, 200)
        text(page, font, 65, 210, "Dorplino", 10)
        text(page, font, 170, 210, "Move: 3", 10)
        text(page, font, 250, 210, "Cargo:", 10)
        page.blit(art["ubblast"][0], 300, 200)
        crop = (20, 20)
    screen = Canvas(360 * scale, 200 * scale)
    for y in range(200 * scale):
        for x in range(360 * scale):
            screen.px[y][x] = page.get(crop[0] + x // scale, crop[1] + y // scale)
    write_png(out, screen)


if __name__ == "__main__":
    main()
