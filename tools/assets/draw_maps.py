#!/usr/bin/env python3
"""Draws the shipped maps (assets/maps/*.map.txt) besides the classic one.

Each map is laid out here from a few shapes and a seeded scatter, so that
running the script again writes the same files. The asset tool checks every
map against the fairness rules when it builds the data. Run from the
repository's top: python3 tools/assets/draw_maps.py
"""
import random

LEGEND = """square 24
terrain 0 . grass
terrain 1 # rocks
terrain 2 T tree
terrain 3 S safe
terrain 4 ~ water
terrain 5 h bush
terrain 6 M mountain
terrain 7 = wall
terrain 8 F forest
map
"""


class Map:
    def __init__(self, w, h, fill="M"):
        self.w, self.h = w, h
        self.g = [[fill] * w for _ in range(h)]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.g[y % self.h][x % self.w] = c

    def put(self, x, y, c):
        self.g[y % self.h][x % self.w] = c

    def get(self, x, y):
        return self.g[y % self.h][x % self.w]

    def scatter(self, rnd, x0, y0, x1, y1, chars, count, keep=lambda x, y: False):
        for _ in range(count):
            x, y = rnd.randint(x0, x1), rnd.randint(y0, y1)
            if not keep(x, y):
                self.put(x, y, rnd.choice(chars))

    def text(self, name, about):
        rows = "\n".join("".join(r) for r in self.g)
        return f"# {name}: {about}\n" + LEGEND + rows + "\n"


def ragged_border(m, rnd, x0, y0, x1, y1):
    """Forest and mountain everywhere outside the field."""
    for y in range(m.h):
        for x in range(m.w):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                m.put(x, y, "F" if rnd.random() < 0.45 else "M")


def skirmish():
    # The smallest map the game takes, with a small field in one corner.
    rnd = random.Random(11)
    m = Map(30, 20)
    ragged_border(m, rnd, 1, 1, 21, 13)
    m.rect(1, 1, 21, 13, ".")
    for y in (3, 4, 9, 10):
        m.rect(8, y, 9, y, "#")
        m.rect(13, y, 14, y, "#")
    m.rect(11, 6, 11, 8, "T")
    for x, y in ((5, 2), (17, 12), (6, 11), (16, 2)):
        m.put(x, y, "h")
    return m, "a small field and quick games: two pairs of rock ledges and a copse"


def meadow():
    # Open ground: a loose hedge across the middle and single trees.
    rnd = random.Random(12)
    m = Map(36, 22)
    ragged_border(m, rnd, 1, 1, 35, 21)
    m.rect(1, 1, 35, 21, ".")
    for y in range(2, 22):
        if y % 4 != 0:
            m.put(18, y, "h")
    m.scatter(rnd, 5, 1, 31, 21, "Th", 40, keep=lambda x, y: y <= 2 and 16 <= x <= 20)
    return m, "open ground, a broken hedge and lone trees: little cover for anyone"


def fords():
    # A wide river from top to bottom with four fords, reeds on its banks.
    rnd = random.Random(13)
    m = Map(48, 30)
    ragged_border(m, rnd, 1, 1, 47, 29)
    m.rect(1, 1, 47, 29, ".")
    fords = (4, 11, 18, 25)
    x = 21
    for y in range(2, 30):
        if rnd.random() < 0.3:
            x = max(18, min(26, x + rnd.choice((-1, 1))))
        if y in fords or y - 1 in fords:
            continue
        m.rect(x, y, x + 2, y, "~")
        if rnd.random() < 0.5:
            m.put(x - 1, y, "h")
        if rnd.random() < 0.5:
            m.put(x + 3, y, "h")
    m.scatter(rnd, 5, 3, 43, 29, "T#", 45, keep=lambda x, y: m.get(x, y) != ".")
    return m, "a wide river with four fords: hold them or lose the day"


def maze():
    # A maze of walls: long walls with doors, several ways through.
    rnd = random.Random(14)
    m = Map(40, 25)
    ragged_border(m, rnd, 1, 1, 39, 24)
    m.rect(1, 1, 39, 24, ".")
    for i, x in enumerate(range(6, 36, 5)):
        doors = rnd.sample(range(2, 24), 4)
        for y in range(3 if i % 2 else 2, 25):
            if all(abs(y - d) > 0 for d in doors):
                m.put(x, y, "=")
        for y in doors:
            m.put(x, y, ".")
    for _ in range(14):
        x, y = rnd.randint(7, 33), rnd.randint(3, 23)
        for k in range(rnd.randint(2, 3)):
            if m.get(x + k, y) == ".":
                m.put(x + k, y, "=")
    m.rect(18, 1, 22, 2, ".")
    return m, "a maze of walls with doors: many short ways, and all of them narrow"


def highlands():
    # Forest and mountains: ridges with passes, woods between them.
    rnd = random.Random(15)
    m = Map(64, 40)
    ragged_border(m, rnd, 1, 1, 63, 39)
    m.rect(1, 1, 63, 39, ".")
    for x0 in (14, 30, 46):
        x = x0
        passes = rnd.sample(range(3, 38), 3)
        for y in range(2, 40):
            if rnd.random() < 0.35:
                x = max(x0 - 3, min(x0 + 3, x + rnd.choice((-1, 1))))
            if any(abs(y - p) <= 1 for p in passes):
                continue
            m.rect(x, y, x + 1, y, "M")
    for _ in range(22):
        cx, cy, r = rnd.randint(5, 59), rnd.randint(3, 38), rnd.randint(1, 3)
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if 3 <= x <= 61 and 1 <= y <= 39 and abs(x - cx) + abs(y - cy) <= r and m.get(x, y) == ".":
                    m.put(x, y, "F" if rnd.random() < 0.8 else "T")
    m.rect(30, 1, 34, 2, ".")
    return m, "three mountain ridges with narrow passes and woods between them"


def islands():
    # Islands in a lake whose ground runs off the top and comes back at the
    # bottom: the middle island lies across that edge, and the only ways
    # over the lake go through it, so the map's wrap carries every crossing.
    rnd = random.Random(16)
    m = Map(44, 28)
    for y in range(28):
        m.put(0, y, "M")
    m.rect(1, 0, 43, 27, ".")
    m.rect(6, 0, 37, 27, "~")
    for x0, y0, x1, y1 in (
            (8, 10, 14, 16),                     # the west island
            (6, 12, 7, 13),                      # its sandbank to the shore
            (13, 17, 14, 23), (13, 22, 17, 23),  # causeway to the middle island
            (17, 0, 26, 4), (17, 23, 26, 27),    # the middle island, across the edge
            (26, 4, 28, 5), (27, 4, 28, 9),      # causeway to the east island
            (28, 9, 34, 17),                     # the east island
            (35, 13, 37, 14)):                   # its sandbank to the shore
        m.rect(x0, y0, x1, y1, ".")
    m.scatter(rnd, 8, 0, 34, 27, "Th", 14,
              keep=lambda x, y: m.get(x, y) != "." or y <= 1 or not (9 <= x <= 33) or
              (13 <= x <= 17 and y >= 17) or (26 <= x <= 28 and y <= 9))
    return m, "islands in a lake, the middle one across the map's edge: every crossing wraps"


def expanse():
    # The largest map: four times the classic area, every kind of ground.
    rnd = random.Random(17)
    m = Map(80, 50)
    ragged_border(m, rnd, 1, 1, 79, 49)
    m.rect(1, 1, 79, 49, ".")
    x = 38
    fords = rnd.sample(range(4, 48), 6)
    for y in range(2, 50):
        if rnd.random() < 0.3:
            x = max(34, min(44, x + rnd.choice((-1, 1))))
        if any(abs(y - f) <= 1 for f in fords):
            continue
        m.rect(x, y, x + 1, y, "~")
    for _ in range(40):
        cx, cy, r = rnd.randint(5, 75), rnd.randint(3, 48), rnd.randint(1, 3)
        c = rnd.choice("FFMT#h")
        for y in range(cy - r, cy + r + 1):
            for xx in range(cx - r, cx + r + 1):
                if 3 <= xx <= 77 and 1 <= y <= 49 and abs(xx - cx) + abs(y - cy) <= r and m.get(xx, y) == ".":
                    m.put(xx, y, c)
    for _ in range(8):
        xx, y = rnd.randint(6, 72), rnd.randint(3, 46)
        for k in range(rnd.randint(3, 6)):
            if m.get(xx, y + k) == ".":
                m.put(xx, y + k, "=")
    m.rect(38, 1, 42, 2, ".")
    return m, "the widest field: a long river, woods, hills and old walls, for long games"


MAPS = {"skirmish": skirmish, "meadow": meadow, "fords": fords, "maze": maze,
        "highlands": highlands, "islands": islands, "expanse": expanse}

if __name__ == "__main__":
    for name, draw in MAPS.items():
        m, about = draw()
        with open(f"assets/maps/{name}.map.txt", "w") as f:
            f.write(m.text(name, about))
