"""battlefield: the first drawing of the game's map, mirror-symmetric left to
right so that either safe-zone side gets the same field."""

# Columns 1 to 15 of the field rows 1 to 19; columns 16 to 29 mirror 14 to 1.
FIELD = [
    "...T....h..=...",
    "...T....h..=...",
    "...........==..",
    "......#........",
    "...h.###.....~~",
    "...hh........~~",
    ".......TT....~~",
    "...T...TT..#.~~",
    "...TT........~~",
    "......h........",
    "..#...h....#.~~",
    "..##.........~~",
    "........TT...~~",
    "....=...TT...~~",
    "....=......#.~~",
    "....==.........",
    "..T.......hh.~~",
    "..TT.......h.~~",
    "......#......~~",
]

# The border east of the field (columns 30 to 39) and column 0, by field row:
# woods on both edges, mountains and lakes between.
SIDE = [
    "FFFMMMMFFFF",
    "FFMMMMMMFFF",
    "FFMM~~MMMFF",
    "FMM~~~~MMFF",
    "FM~~~~~~MFF",
    "FFM~~~~~MMF",
    "FFMM~~~MMFF",
    "FFFMMMMMFFF",
    "FFF#MMM#FFF",
    "FFFFMMMFFFF",
    "FFFMMMMMFFF",
    "FFMMMMMMMFF",
    "FMM~~~MMMFF",
    "FM~~~~~~MFF",
    "FM~~~~~~MFF",
    "FFM~~~~MMFF",
    "FFMMMMMMMFF",
    "FFFMMMMMFFF",
    "FFFFMMFFFFF",
]

# Rows 20 to 25 below the field and row 0 above it (they meet where the map
# wraps). Row 20 is low hedge, so nothing tall hides the field's last row.
BOTTOM = [
    "hhhhhhhhhhhhhh~~~hhhhhhhhhhhhhhhhhhhhhhh",
    "FFFFMMMFFFFFF~~~~~FFFFFFMMMFFFFFFMMMMMMF",
    "MMMMMMMMMMFFF~~~~~FFFMMMMMMMMMMMMMMMMMMM",
    "MMMM~~~MMMMM~~~~~~~MMMMM~~~MMMMMMM~~~~MM",
    "MMMMMMMMMMMMM~~~~~MMMMMMMMMMMMMMMMMMMMMM",
    "FFFMMMMFFFMMMMMMMMMMMFFFMMMMFFFFFFMMMMFF",
]
TOP = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"


def rows():
    out = [TOP]
    for left, side in zip(FIELD, SIDE):
        field = left + left[-2::-1]            # columns 1..29
        out.append(side[-1] + field + side[:-1])
    out += BOTTOM
    assert all(len(r) == 40 for r in out), [len(r) for r in out]
    return out


def write(path, terrain):
    with open(path, "w") as f:
        f.write("# dorple.map: the battlefield, one character per square.\n")
        f.write("# \"square\" gives the square size in pixels; each \"terrain\" line gives a\n")
        f.write("# terrain code, its character in the grid and its image base name. Code 0\n")
        f.write("# is the only open ground, 3 the safe zone (painted by the game, never in\n")
        f.write("# the grid); every other code is an obstacle. Usable codes: 0-8, 14, 15.\n")
        f.write("# The field is columns 1-29, rows 1-19 (row 0 is the top line of the grid);\n")
        f.write("# everything else closes it, because the map wraps at its edges.\n")
        f.write("square 24\n")
        for code, ch, name, _ in terrain:
            f.write(f"terrain {code} {ch} {name}\n")
        f.write("map\n")
        for r in rows():
            f.write(r + "\n")
