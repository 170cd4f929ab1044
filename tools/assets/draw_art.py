#!/usr/bin/env python3
"""draw_art.py: drew the first version of Dorplewander's art and data sources.

Writes assets/dm256.gpl, assets/manifest.txt, assets/art/*.png,
assets/font6x8.txt and assets/dorple.map.txt. The committed files are the
sources the build reads; edit them directly in any pixel or text editor. Run
this again only to start over from the drawn-by-code version:

    python3 tools/assets/draw_art.py [assets dir]
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import (Canvas, ellipse, line, outline, polygon, rect, stamp, strip,
                    write_gpl, write_png, shade)
import font6x8
import battlefield

OUT = 2          # outline
WHITE = 15
BLUE = [16, 17, 18, 19, 20, 21, 22]
FIRE = [24, 25, 26, 27, 28, 29, 30, 31]
TERRA = [32, 33, 34, 35, 36, 37, 38]
GRASS = [40, 41, 42, 43, 44, 45, 46, 47]
WATER = [48, 49, 50, 51, 52, 53, 54, 55]
PINE = [60, 61, 62, 63, 42]
VIOLET = [64, 65, 66, 67, 68, 69, 70, 71]
PINK = [72, 73, 74, 75, 76, 77, 78]
WOOD = [80, 81, 82, 83, 84, 85, 86, 87]
STONE = [88, 89, 90, 91, 92, 93, 94, 95]
GOLD = [96, 97, 98, 99, 100, 101, 102, 103]
WHEAT = [104, 105, 106, 107, 108, 109, 110]
MOUNT = [112, 113, 114, 115, 116, 117, 118, 119]
EARTH = [120, 121, 122, 123, 124, 125, 126, 127]

MANIFEST = []    # (kind, base, w, h)
SHEETS = {}      # base -> list of frames


def save(kind, base, frames):
    MANIFEST.append((kind, base, frames[0].w, frames[0].h))
    SHEETS[base] = frames


# ================================================================ Dorples
# Round blue bodies, big eyes, an antenna with a yellow bobble. Each kind adds
# its own mark: the wizard's hat and staff, the fighter's mallet and band, the
# leader's tiara and cape.

def dorple_face(cv, cx, cy, look=1, blink=False, brows=False, mouth="smile"):
    ex = [cx - 3, cx + 1]
    for x in ex:
        if blink:
            rect(cv, x, cy + 1, x + 1, cy + 1, OUT)
        else:
            rect(cv, x, cy - 1, x + 1, cy + 1, WHITE)
            px = x + (1 if look > 0 else 0)
            rect(cv, px, cy, px, cy + 1, OUT)
        if brows:
            cv.set(x, cy - 2, OUT)
            cv.set(x + 1, cy - 2, OUT)
    cv.set(cx - 4, cy + 2, 75)
    cv.set(cx + 3, cy + 2, 75)
    if mouth == "smile":
        cv.set(cx - 2, cy + 3, OUT)
        rect(cv, cx - 1, cy + 4, cx, cy + 4, OUT)
        cv.set(cx + 1, cy + 3, OUT)
    elif mouth == "open":
        rect(cv, cx - 1, cy + 3, cx, cy + 4, 25)
        rect(cv, cx - 2, cy + 3, cx - 2, cy + 3, OUT)
        rect(cv, cx + 1, cy + 3, cx + 1, cy + 3, OUT)
    elif mouth == "grit":
        rect(cv, cx - 2, cy + 3, cx + 1, cy + 3, OUT)


def dorple_feet(cv, cx, by, phase):
    """Two stubby feet; phase lifts one of them."""
    lift_l = 1 if phase == 1 else 0
    lift_r = 1 if phase == 2 else 0
    ellipse(cv, cx - 3, by - 1 - lift_l, 2.4, 1.4, BLUE[0:4], base=0.5)
    ellipse(cv, cx + 3, by - 1 - lift_r, 2.4, 1.4, BLUE[0:4], base=0.5)


def antenna(cv, x0, y0, x1, y1, bobble=GOLD[3:7]):
    line(cv, x0, y0, x1, y1, BLUE[1])
    ellipse(cv, x1 + 0.5, y1 + 0.5, 1.6, 1.6, bobble, base=0.6)


IDLE = [  # (bob, foot phase, antenna sway) for 8 frames: a happy little dance
    (0, 0, 0), (0, 1, 1), (-1, 1, 1), (-1, 0, 0),
    (0, 0, 0), (0, 2, -1), (-1, 2, -1), (-1, 0, 0)]


def dorple_frame(i):
    cv = Canvas(18, 20)
    bob, phase, sway = IDLE[i]
    cx, cy = 9, 12 + bob
    dorple_feet(cv, cx, 20, phase)
    ellipse(cv, cx, cy, 6.6, 6.0, BLUE)
    antenna(cv, cx, cy - 6, cx + 1 + sway, cy - 9)
    dorple_face(cv, cx, cy - 1, look=1)
    outline(cv)
    return cv


def dorpwiz_frame(i):
    cv = Canvas(18, 20)
    bob, phase, sway = IDLE[i]
    cx, cy = 8, 14 + bob
    dorple_feet(cv, cx, 20, phase)
    # staff in the right hand, gem glowing through a colour cycle
    line(cv, 15, 5 + bob, 15, 19, WOOD[3])
    line(cv, 16, 6 + bob, 16, 19, WOOD[2])
    ellipse(cv, cx, cy, 6.0, 5.2, BLUE)
    ellipse(cv, 14.5, cy + 1, 1.6, 1.4, BLUE[2:6])     # hand on the staff
    gem = [[59, 58, 57], [15, 59, 58], [59, 15, 59], [58, 59, 15]][i % 4]
    stamp(cv, ".a.\nbcb\n.a.", 14, 2 + bob, {"a": gem[2], "b": gem[1], "c": gem[0]})
    # the hat: a tall violet cone with a gold star, tip swaying
    tip = 6 + sway
    polygon(cv, [(cx - 6, cy - 3), (cx + 6, cy - 3), (tip + 1, -0.5 + bob)], VIOLET[3])
    polygon(cv, [(cx - 6, cy - 3), (cx - 1, cy - 3), (tip + 0.5, -0.5 + bob)], VIOLET[4])
    rect(cv, cx - 7, cy - 4, cx + 6, cy - 3, VIOLET[2])
    rect(cv, cx - 6, cy - 4, cx + 3, cy - 4, VIOLET[5])
    stamp(cv, ".s.\nsSs\n.s.", cx - 2, cy - 9, {"s": GOLD[4], "S": GOLD[6]})
    dorple_face(cv, cx, cy, look=1)
    outline(cv)
    return cv


def mallet(cv, hx, hy, angle):
    """A big wooden mallet held at (hx, hy); angle 0 is straight up."""
    a = math.radians(angle)
    ux, uy = math.sin(a), -math.cos(a)      # along the handle
    px, py = math.cos(a), math.sin(a)       # across it
    tx, ty = hx + ux * 7, hy + uy * 7
    line(cv, hx, hy, hx + ux * 5, hy + uy * 5, WOOD[5])
    for s in range(-6, 7):
        for d in range(-3, 4):
            x = tx + px * s / 2 + ux * d / 2
            y = ty + py * s / 2 + uy * d / 2
            c = WOOD[3] if d < -1 else WOOD[6] if d > 1 else WOOD[5]
            if abs(s) >= 5:
                c = STONE[5]
            cv.set(round(x), round(y), c)


def dorplino_frame(i, swing=None):
    cv = Canvas(20, 20)
    bob, phase, sway = IDLE[i % 8]
    cx, cy = 8, 12 + bob
    dorple_feet(cv, cx, 20, phase)
    angle = swing if swing is not None else [4, 6, 8, 6, 4, 2, 0, 2][i % 8]
    ellipse(cv, cx, cy, 6.4, 6.0, BLUE)
    # headband with fluttering tails
    rect(cv, cx - 6, cy - 4, cx + 6, cy - 3, FIRE[5])
    rect(cv, cx - 5, cy - 4, cx + 5, cy - 4, FIRE[6])
    tail = [(0, 0), (0, 1), (-1, 1), (-1, 0)][i % 4]
    line(cv, cx - 7, cy - 3, cx - 8, cy - 2 + tail[1], FIRE[5])
    line(cv, cx - 7, cy - 4, cx - 8, cy - 5 + tail[0], FIRE[6])
    antenna(cv, cx, cy - 6, cx + sway, cy - 9)
    dorple_face(cv, cx, cy, look=1, brows=True, mouth="grit")
    mallet(cv, 12, 14 + bob, angle)
    ellipse(cv, 12.5, 14.5 + bob, 1.6, 1.5, BLUE[2:6])  # fist on the handle
    outline(cv)
    return cv


def dorplett_frame(i):
    cv = Canvas(20, 20)
    bob, phase, sway = IDLE[i]
    cx, cy = 9, 12 + bob
    # pink cape behind the body, its hem swinging
    hem = [0, 1, 1, 0, 0, -1, -1, 0][i]
    polygon(cv, [(cx - 6, cy - 3), (cx + 6, cy - 3), (cx + 7 + hem, 19.5), (cx - 8 + hem, 19.5)], PINK[3])
    polygon(cv, [(cx - 6, cy - 3), (cx - 2, cy - 3), (cx - 5 + hem, 19.5), (cx - 8 + hem, 19.5)], PINK[4])
    dorple_feet(cv, cx, 20, phase)
    ellipse(cv, cx, cy, 6.6, 6.0, BLUE)
    # golden tiara with a sparkling gem
    stamp(cv, "g.g.g\nggggg", cx - 2, cy - 8, {"g": GOLD[4]})
    rect(cv, cx - 3, cy - 6, cx + 3, cy - 6, GOLD[3])
    spark = [58, 59, 15, 59, 58, 57, 58, 59][i]
    cv.set(cx, cy - 7, spark)
    dorple_face(cv, cx, cy, look=1)
    # eyelashes
    cv.set(cx - 4, cy - 2, OUT)
    cv.set(cx + 3, cy - 2, OUT)
    outline(cv)
    return cv


def dorpbop_frames():
    frames = []
    for i, angle in enumerate([-10, 40, 90, 110, 110, 100, 60]):
        cv = dorplino_frame(0, swing=angle).copy()
        if 2 <= i <= 5:
            r = [2, 4, 5, 4][i - 2]
            star(cv, 17, 16, r, [15, 31, 30, 29][i - 2])
        frames.append(cv)
    return frames


def star(cv, cx, cy, r, c):
    """A spiky impact burst."""
    for k in range(8):
        a = k * math.pi / 4
        rr = r if k % 2 == 0 else r * 0.55
        line(cv, cx, cy, cx + math.cos(a) * rr, cy + math.sin(a) * rr, c)
    cv.set(cx, cy, 15)


def draw_dorples():
    save("sprite", "dorple", [dorple_frame(i) for i in range(8)])
    save("sprite", "dorpwiz", [dorpwiz_frame(i) for i in range(8)])
    save("sprite", "dorplino", [dorplino_frame(i) for i in range(8)])
    save("sprite", "dorplett", [dorplett_frame(i) for i in range(8)])
    save("sprite", "dorpbop", dorpbop_frames())


# ================================================================ Grumjugs
# Terracotta jugs on legs: a round belly, a narrow neck with a flared lip, a
# handle for an ear, a scowl and two tusks, and a spiked club.

def jug_body(cv, cx, by, hop=0, squash=0):
    """Front view of the jug: belly, neck and lip; returns the face centre."""
    belly_y = by - 6 + hop
    ellipse(cv, cx, belly_y + squash * 0.5, 7.0, 5.6 - squash * 0.5, TERRA)
    rect(cv, cx - 4, belly_y - 9, cx + 3, belly_y - 4, TERRA[3])
    rect(cv, cx - 4, belly_y - 9, cx - 2, belly_y - 4, TERRA[4])
    rect(cv, cx + 2, belly_y - 9, cx + 3, belly_y - 4, TERRA[2])
    rect(cv, cx - 5, belly_y - 11, cx + 4, belly_y - 10, TERRA[5])
    rect(cv, cx - 5, belly_y - 10, cx + 4, belly_y - 10, TERRA[3])
    rect(cv, cx - 3, belly_y - 11, cx + 2, belly_y - 11, TERRA[1])   # the jug's dark mouth
    return cx, belly_y


def grum_face(cv, cx, fy, side=0):
    """Scowling face on the belly: heavy brows, white eyes with red pupils,
    a wide mouth with two tusks."""
    x = cx + side
    stamp(cv, "bb.....bb\n.bbb.bbb.\n.wwr.rww.\n.www.www.\n.........\n.kkkkkkk.\n..t...t..", x - 4, fy - 5,
          {"b": OUT, "w": WHITE, "r": 27, "k": OUT, "t": WHITE})


def grum_legs(cv, cx, by, phase):
    lifts = {0: (0, 0), 1: (1, 0), 2: (0, 1)}[phase]
    for k, dx in enumerate((-3, 2)):
        lift = lifts[k]
        rect(cv, cx + dx, by - 3 - lift, cx + dx + 1, by - 1 - lift, TERRA[1])
        rect(cv, cx + dx - 1, by - 1 - lift, cx + dx + 1, by - 1 - lift, TERRA[0])


def layer(cv, draw):
    """Draws into a layer of its own, outlines it and lays it over cv, so a
    held tool stands out from the body behind it."""
    top = Canvas(cv.w, cv.h)
    draw(top)
    outline(top)
    cv.blit(top, 0, 0)


def club(cv, hx, hy, angle, length=9):
    def draw(top):
        a = math.radians(angle)
        ux, uy = math.sin(a), -math.cos(a)
        px, py = -uy, ux
        for s in range(length + 1):
            w = 0.5 + max(0, s - 3) / length * 2.2
            for d10 in range(-25, 26, 5):
                d = d10 / 10
                if abs(d) <= w:
                    c = WOOD[1] if d > 0.4 else WOOD[3] if d < -0.4 else WOOD[2]
                    top.set(round(hx + ux * s + px * d), round(hy + uy * s + py * d), c)
        for s in (length - 5, length - 2):   # iron spikes
            for d in (-2.6, 2.6):
                top.set(round(hx + ux * s + px * d), round(hy + uy * s + py * d), STONE[6])
    layer(cv, draw)


def cgrumjug_frame(i, strike=False):
    """Facing the viewer: hops on the spot waving its club (it also plays once
    as the hit facing the viewer)."""
    cv = Canvas(20, 20)
    hop = [0, -1, -2, -2, -1, 0, 0, 0][i]
    squash = [0, 0, 0, 0, 0, 1, 1, 0][i]
    cx = 9
    angle = [0, -4, -8, -4, 4, 8, 6, 2][i]
    if strike:
        angle = [-60, -40, 0, 50, 100, 140, 150, 120][i]
    grum_legs(cv, cx, 20, 0 if hop == 0 else 1 if i % 2 else 2)
    # handles (ears) on both sides
    for sx in (-1, 1):
        ellipse(cv, cx + sx * 6, 9 + hop, 1.8, 2.6, TERRA[1:5])
        rect(cv, cx + sx * 6, 9 + hop, cx + sx * 6, 9 + hop, 0)
    fx, fy = jug_body(cv, cx, 20 - 2, hop, squash)
    grum_face(cv, cx, fy)
    club(cv, 13, 12 + hop, angle, 8)
    ellipse(cv, 13, 12.5 + hop, 1.6, 1.5, TERRA[2:6])
    outline(cv)
    return cv


def grumjug_side(i, strike=None):
    """Walking right (profile): the handle at the back, face to the right."""
    cv = Canvas(20, 20)
    step = [1, 0, 2, 0][i % 4]
    bob = [0, -1, 0, -1][i % 4]
    cx = 9
    ellipse(cv, cx - 6, 9 + bob, 2.2, 3.0, TERRA[1:5])       # handle behind
    cv.set(cx - 6, 9 + bob, 0)
    cv.set(cx - 6, 10 + bob, 0)
    grum_legs(cv, cx, 20, step)
    fx, fy = jug_body(cv, cx, 18, bob)
    stamp(cv, "b....\n.bbb.\n.rww.\n.www.\n.....\nkkkkk\n.t..t", cx + 1, fy - 5,
          {"b": OUT, "w": WHITE, "r": 27, "k": OUT, "t": WHITE})
    angle = strike if strike is not None else [30, 35, 30, 25][i % 4]
    club(cv, 14, 12 + bob, angle)
    ellipse(cv, 14, 12.5 + bob, 1.6, 1.5, TERRA[2:6])
    outline(cv)
    return cv


def grumbop_side():
    frames = []
    for i, angle in enumerate([-40, -10, 40, 90, 100, 100, 70]):
        cv = grumjug_side(0, strike=angle)
        if 3 <= i <= 5:
            star(cv, 18, 13, [3, 4, 3][i - 3], [15, 31, 29][i - 3])
        frames.append(cv)
    return frames


def grumjug_vertical(down):
    """The hit straight down (front, club smashed to the ground) or up (back view)."""
    frames = []
    for i in range(6):
        cv = Canvas(20, 20)
        cx = 9
        hop = [0, -1, -2, 0, 0, 0][i]
        for sx in (-1, 1):
            ellipse(cv, cx + sx * 6, 9 + hop, 1.8, 2.6, TERRA[1:5])
            cv.set(cx + sx * 6, 9 + hop, 0)
        grum_legs(cv, cx, 20, 0)
        fx, fy = jug_body(cv, cx, 18, hop)
        if down:
            grum_face(cv, cx, fy)
            angle = [0, -10, 0, 150, 170, 170][i]
            club(cv, cx + 1, 11 + hop, angle, 7)
        else:
            rect(cv, cx - 2, fy - 2, cx + 1, fy + 2, TERRA[2])      # plain back
            angle = [170, 180, 0, 0, 5, 0][i]
            club(cv, cx + 1, 9 + hop, angle, 7)
        if i in (3, 4):
            star(cv, cx + 1, 17 if down else 3, 3 + (i - 3), [15, 31][i - 3])
        outline(cv)
        frames.append(cv)
    return frames


def grumking_frame(i):
    cv = Canvas(20, 20)
    cx = 9
    hop = [0, 0, -1, -1, 0, 0][i]
    # violet robe over the belly
    polygon(cv, [(cx - 7, 19.5), (cx + 7, 19.5), (cx + 5, 8 + hop), (cx - 5, 8 + hop)], VIOLET[3])
    polygon(cv, [(cx - 7, 19.5), (cx - 3, 19.5), (cx - 2, 8 + hop), (cx - 5, 8 + hop)], VIOLET[4])
    rect(cv, cx - 7, 18, cx + 6, 19, WHITE)             # ermine hem
    for x in range(cx - 7, cx + 7, 3):
        cv.set(x, 18, OUT)
    for sx in (-1, 1):
        ellipse(cv, cx + sx * 6, 6 + hop, 1.8, 2.4, TERRA[1:5])
        cv.set(cx + sx * 6, 6 + hop, 0)
    rect(cv, cx - 4, 2 + hop, cx + 3, 10 + hop, TERRA[3])
    rect(cv, cx - 4, 2 + hop, cx - 2, 10 + hop, TERRA[4])
    grum_face(cv, cx, 8 + hop)
    # crown with gems, a glint running along it
    stamp(cv, "g.g.g.g\nggggggg\nrgbgrgg", cx - 4, -1 + hop, {"g": GOLD[4], "r": 28, "b": 58})
    glint = i % 6
    if glint < 5:
        cv.set(cx - 4 + glint + 1, 0 + hop, GOLD[7])
    # sceptre
    line(cv, 16, 6 + hop, 16, 17, GOLD[3])
    ellipse(cv, 16, 4.5 + hop, 1.4, 1.4, [27, 28, 29, 30])
    outline(cv)
    return cv


def draw_grumjugs():
    save("sprite", "cgrumjug", [cgrumjug_frame(i) for i in range(8)])
    right = [grumjug_side(i) for i in range(4)]
    save("sprite", "grumjug", right)
    save("sprite", "lgrumjug", [f.mirrored() for f in right])
    bop = grumbop_side()
    save("sprite", "rgrumbop", bop)
    save("sprite", "lgrumbop", [f.mirrored() for f in bop])
    save("sprite", "sgrumjug", grumjug_vertical(True))
    save("sprite", "ngrumjug", grumjug_vertical(False))
    save("sprite", "grumking", [grumking_frame(i) for i in range(6)])


# ================================================================ items and vehicles

def blaster(cv, x, y, up=False):
    """The DorpleBlaster: a stubby blue cannon with a gold muzzle ring."""
    def draw(top):
        if up:   # set on its tripod, aimed up and right
            line(top, x + 2, y + 9, x - 1, y + 13, STONE[3])
            line(top, x + 3, y + 9, x + 3, y + 13, STONE[4])
            line(top, x + 4, y + 9, x + 7, y + 13, STONE[3])
            polygon(top, [(x - 1, y + 8), (x + 2, y + 11), (x + 10, y + 3), (x + 7, y)], BLUE[3])
            polygon(top, [(x - 1, y + 8), (x + 0.5, y + 9.5), (x + 8.5, y + 1.5), (x + 7, y)], BLUE[5])
            polygon(top, [(x + 7, y), (x + 10, y + 3), (x + 11.5, y + 1.5), (x + 8.5, y - 1.5)], GOLD[4])
            ellipse(top, x + 1.5, y + 8.5, 2.6, 2.6, BLUE[1:5])
        else:    # folded for carrying
            rect(top, x, y + 2, x + 10, y + 5, BLUE[3])
            rect(top, x, y + 2, x + 10, y + 2, BLUE[5])
            rect(top, x + 10, y + 1, x + 12, y + 6, GOLD[4])
            rect(top, x + 10, y + 1, x + 12, y + 1, GOLD[6])
            ellipse(top, x + 2, y + 4, 2.5, 3.0, BLUE[1:5])
            rect(top, x + 4, y + 6, x + 6, y + 8, STONE[4])
    layer(cv, draw)


def ubblast():
    cv = Canvas(16, 12)
    blaster(cv, 1, 1)
    return [cv]


def boom(cv, cx, cy, r, t, smoke=False):
    """An explosion ball: white core, yellow, orange, red rim; smoke at the end."""
    ramp = [89, 90, 91, 92, 93] if smoke else [26, 28, 29, 30, 31, 101, 15]
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
            wob = 0.12 * math.sin(7 * math.atan2(y - cy, x - cx) + t)
            if d <= 1.0 + wob:
                cv.set(x, y, shade(ramp, (1 - d) * 1.2 + (0.2 if smoke else 0.1)))


def bblast():
    frames = []
    for i in range(9):
        cv = Canvas(20, 20)
        if i == 0 or i >= 6:
            blaster(cv, 4, 6, up=True)
        if 1 <= i <= 5:
            blaster(cv, 4 - (1 if i in (1, 2) else 0), 6 + (1 if i in (1, 2) else 0), up=True)
            r = [3, 5, 6.5, 6, 4][i - 1]
            boom(cv, 15.5, 4.5, r, i)
        if i >= 6:
            boom(cv, 15 - (i - 6), 4 - (i - 6), [3.5, 3, 2][i - 6], i, smoke=True)
        frames.append(cv)
    for cv in frames[1:]:
        outline(cv)
    outline(frames[0])
    return frames


def bomb(cv, cx, cy, lit, spark=0):
    def draw(top):
        ellipse(top, cx, cy, 5.2, 5.0, [88, 89, 90, 91, 92, 94])
        # the Grum mark: an angry red face painted on
        stamp(top, "r...r\n.r.r.\n.....\n.rrr.", round(cx) - 2, round(cy) - 2, {"r": 27})
        rect(top, cx - 1, cy - 6, cx + 1, cy - 5, STONE[5])
        line(top, cx + 1, cy - 7, cx + 3, cy - 9, WOOD[5])
        if lit:
            c1, c2 = [(15, 31), (31, 29), (29, 15)][spark % 3]
            stamp(top, ".a.\nabа\n.a.".replace("а", "a"), round(cx) + 2, round(cy) - 11, {"a": c1, "b": c2})
    layer(cv, draw)


def grumbom4():
    """The GrumBomb not set: the same picture as the fourth frame of the set
    bomb, because "grumbomb" frame 4 and "grumbom4" share the file
    grumbom4.drw."""
    cv = Canvas(20, 20)
    bomb(cv, 9, 14, False)
    return [cv]


def grumbomb():
    """The set GrumBomb: armed with its fuse fizzing (frames 1 to 3, the
    first is how it lies on the map), the fuse burnt down (frame 4, shared
    with "grumbom4"), then the explosion."""
    frames = []
    for i in range(9):
        cv = Canvas(20, 20)
        if i <= 2:
            bomb(cv, 9, 14, True, spark=i)
        elif i == 3:
            cv = grumbom4()[0]
        elif i <= 7:
            r = [6, 9, 9.5, 8.5][i - 4]
            boom(cv, 9.5, 12, r, i)
            if i >= 6:
                boom(cv, 9.5, 12, r * 0.45, i, smoke=True)
            outline(cv)
        else:
            boom(cv, 9.5, 9, 5, i, smoke=True)
            outline(cv)
        frames.append(cv)
    return frames


# The GrumBuggy: a Grumjug-made car in the Grumjugs' own terracotta, with
# their scowl and tusks on its front, two little horns, a jug's neck and lip
# for a smokestack and a handle at the back, on big knobbly wheels. Keys of
# BUGGY: digits the terracotta ramp, k outline, w white, r red, c horn.

BUGGY = """
....5115............
....4332.c....c.....
.....42..cc..cc.....
.45555k55555555k5...
44.44444kkk44kkk3...
3.444333wwr33wwr2...
32.43333www33www2...
.33222222kkkkkkk2...
..222222222w1111w...
..11111111111111....
"""
BROKEN_FACE = """
rww..www.
www..wwr.
.........
.k.k.k...
k.k.k.k..
......t..
"""
BUGGY_KEYS = {"1": TERRA[1], "2": TERRA[2], "3": TERRA[3], "4": TERRA[4], "5": TERRA[5],
              "k": OUT, "w": WHITE, "r": 27, "c": 14, "t": WHITE}


def sheared(src, x0, k, dy=0):
    """src with each column x moved down by (x - x0) * k, and all by dy:
    tips a drawing forward about column x0."""
    out = Canvas(src.w, src.h)
    for y in range(src.h):
        for x in range(src.w):
            if src.px[y][x]:
                out.set(x, y + dy + round((x - x0) * k), src.px[y][x])
    return out


def buggy_body(broken=False):
    """The body alone, lip at the top row, for the wheels' axles at row 12."""
    top = Canvas(20, 16)
    stamp(top, BUGGY, 0, 0, BUGGY_KEYS)
    if broken:   # dazed rolling eyes, a wobbly mouth, a crack, a horn snapped off
        rect(top, 8, 4, 15, 6, TERRA[3])
        rect(top, 8, 7, 15, 8, TERRA[2])
        stamp(top, BROKEN_FACE, 8, 5, BUGGY_KEYS)
        stamp(top, "k...\n.k..\n.kk.\n...k", 3, 4, {"k": TERRA[0]})
        top.set(14, 1, 0)
    return top


def ring(cx, cy, r0, r1):
    """The pixels between radius r0 and r1 round (cx, cy), clockwise from the right."""
    pts = []
    for y in range(int(cy - r1 - 1), int(cy + r1 + 2)):
        for x in range(int(cx - r1 - 1), int(cx + r1 + 2)):
            if r0 < math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= r1:
                pts.append((x, y))
    return sorted(pts, key=lambda p: math.atan2(p[1] + 0.5 - cy, p[0] + 0.5 - cx))


def buggy_wheel(top, wx, wy, r, rim, turn):
    """A big tyre with light tread marks on a pale rim with dark holes; both
    patterns repeat every fourth pixel round and move one pixel clockwise
    each turn, so four turns loop seamlessly."""
    for x, y in ring(wx, wy, rim, r):
        top.set(x, y, 3)
    for k, (x, y) in enumerate(ring(wx, wy, r - 1.1, r)):
        top.set(x, y, 5 if (k - turn) % 4 == 0 else 3)
    for k, (x, y) in enumerate(ring(wx, wy, 0.0, rim)):
        top.set(x, y, STONE[2] if (k - turn) % 4 == 0 else STONE[5])
    x, y = math.floor(wx - 0.5), math.floor(wy - 0.5)
    stamp(top, "ab\nbc", x, y, {"a": GOLD[6], "b": GOLD[4], "c": GOLD[2]})


def buggy_smoke(cv, frame, ramp, puffs, x0, y0, dx, dy, grow):
    """Puffs out of the jug's mouth at (x0, y0), drifting by (dx, dy) and
    growing as they go; eight frames loop."""
    for k in range(puffs):
        t = ((frame + k * 8 // puffs) % 8) / 8
        r = 0.8 + t * grow
        ellipse(cv, x0 + t * dx, y0 + t * dy, r, r * 0.85, ramp, base=0.65 - t * 0.35)


def buggy(frame):
    """The GrumBuggy driving right, frame 0 to 7: the wheels turn a step
    each frame (four make a seamless loop) and the body rumbles once on its
    springs."""
    cv = Canvas(20, 16)
    bounce = [0, 0, 0, 1, 1, 1, 0, 0][frame]
    body = buggy_body()
    layer(cv, lambda top: top.blit(body, 0, 1 - bounce))
    buggy_smoke(cv, frame, [93, 94, 95, 7], 2, 2.6, 1.0 - bounce, -2.4, -0.6, 0.6)
    def wheels(top):
        buggy_wheel(top, 5, 12, 4.2, 2.2, frame)
        buggy_wheel(top, 14, 13, 3.2, 1.8, frame)
    layer(cv, wheels)
    return cv


def loose_wheel(top, cx, cy, r, rim, lean, squash):
    """A wheel off its axle, turned aside (squashed across by squash) and
    leaning by lean radians: dark tyre with tread marks, pale rim, gold hub."""
    ca, sa = math.cos(lean), math.sin(lean)
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            px, py = x + 0.5 - cx, y + 0.5 - cy
            u, v = (px * ca + py * sa) / squash, -px * sa + py * ca
            d = math.hypot(u, v)
            if d <= r:
                c = GOLD[5] if d < 0.9 else STONE[5] if d < rim else 3
                if d >= rim and (math.atan2(v, u) * 6 / math.pi) % 2 < 0.6:
                    c = 5
                top.set(x, y, c)


def brokebug(frame):
    """The broken-down GrumBuggy: its back wheel has come off and leans
    askew against the tail, which has sunk to the ground; a cloud of black
    smoke billows out of the jug, sparks flicker at the broken axle and the
    face is dazed."""
    cv = Canvas(20, 16)
    body = sheared(buggy_body(broken=True), 15, -0.22, 1)
    def hull(top):
        top.blit(body, 0, 0)
        buggy_wheel(top, 14, 13, 3.2, 1.8, 0)
    layer(cv, hull)
    layer(cv, lambda top: loose_wheel(top, 3.6, 11.5, 4.0, 2.0, -0.5, 0.6))
    def smoke(top):
        for k, (x, y, r) in enumerate(((7.2, 2.4, 1.7), (4.3, 1.9, 2.3), (1.8, 3.4, 1.6))):
            wob = [0, 0.3, 0.5, 0.3, 0, -0.2][(frame + 2 * k) % 6]
            ellipse(top, x - wob, y - wob, r + wob * 0.6, (r + wob * 0.6) * 0.85, [88, 89, 90, 91, 92], base=0.45)
    layer(cv, smoke)
    flame = [(29, 31), (30, 29), (31, 30), (29, 101), (30, 31), (28, 30)][frame]
    stamp(cv, "a.b\n.b.", 6, 3, {"a": flame[0], "b": flame[1]})      # flames licking out of the jug
    for k, (x, y) in enumerate(((8, 13), (9, 12), (7, 11))):
        if (frame + k) % 3 == 0:
            cv.set(x, y, [101, 30, 15][k])
    return cv


def draw_items():
    save("sprite", "ubblast", ubblast())
    save("sprite", "bblast", bblast())
    save("sprite", "grumbom4", grumbom4())
    save("sprite", "grumbomb", grumbomb())
    right = [buggy(i) for i in range(8)]
    save("sprite", "grumbugg", right)
    save("sprite", "lgrumbug", [f.mirrored() for f in right])
    save("sprite", "brokebug", [brokebug(i) for i in range(6)])


# ================================================================ markers and effects

def grave():
    cv = Canvas(16, 18)
    ellipse(cv, 8, 16, 7.5, 2.6, EARTH[1:6])                 # the mound
    def stone(top):
        polygon(top, [(3, 15), (13, 15), (13, 5), (3, 5)], STONE[4])
        ellipse(top, 8, 5.5, 5.0, 4.0, STONE[3:7])
        rect(top, 4, 5, 12, 14, STONE[4])
        rect(top, 4, 4, 6, 14, STONE[5])
        rect(top, 11, 6, 12, 14, STONE[3])
        rect(top, 7, 5, 8, 11, STONE[1])                      # carved cross
        rect(top, 5, 7, 10, 7, STONE[1])
    layer(cv, stone)
    stamp(cv, "f.\nl.", 12, 13, {"f": 76, "l": 44})            # a little flower
    stamp(cv, ".f\n.l", 1, 14, {"f": 101, "l": 44})
    return [cv]


def house():
    cv = Canvas(20, 20)
    def walls(top):
        rect(top, 3, 10, 16, 19, EARTH[6])
        rect(top, 3, 10, 5, 19, EARTH[7])
        rect(top, 14, 10, 16, 19, EARTH[5])
        rect(top, 8, 13, 11, 19, BLUE[3])                     # round blue door
        rect(top, 9, 12, 10, 12, BLUE[3])
        rect(top, 8, 13, 8, 19, BLUE[4])
        top.set(10, 16, GOLD[5])
        rect(top, 12, 12, 14, 14, GOLD[6])                    # lit window
        top.set(13, 13, GOLD[4])
        rect(top, 4, 12, 6, 14, GOLD[6])
        top.set(5, 13, GOLD[4])
    layer(cv, walls)
    def roof(top):
        polygon(top, [(0.5, 11), (19.5, 11), (10, 2)], WHEAT[4])
        polygon(top, [(0.5, 11), (10, 11), (10, 2)], WHEAT[5])
        for y in range(5, 11, 2):
            line(top, 10 - (y - 2) + 1, y, 10 + (y - 2) - 1, y, WHEAT[3])
        rect(top, 14, 2, 15, 6, STONE[3])                     # chimney
    layer(cv, roof)
    ellipse(cv, 15.5, 0.8, 1.5, 1.2, [93, 94, 95])
    return [cv]


def cursor():
    frames = []
    for i in range(8):
        cv = Canvas(20, 20)
        inset = [0, 0, 1, 1, 2, 2, 1, 1][i]
        c = [28, 29, 30, 31, 15, 31, 30, 29][i]
        a, b = inset, 19 - inset
        for (x, y, dx, dy) in ((a, a, 1, 1), (b, a, -1, 1), (a, b, 1, -1), (b, b, -1, -1)):
            line(cv, x, y, x + dx * 4, y, c)
            line(cv, x, y, x, y + dy * 4, c)
        rect(cv, 9, 9, 10, 10, c)
        cv.set(9, 5, c); cv.set(10, 5, c); cv.set(9, 14, c); cv.set(10, 14, c)
        cv.set(5, 9, c); cv.set(5, 10, c); cv.set(14, 9, c); cv.set(14, 10, c)
        outline(cv)
        frames.append(cv)
    return frames


def spell():
    frames = []
    for i in range(9):
        cv = Canvas(24, 24)
        r = 2 + i * 1.3
        for k in range(8):
            a = k * math.pi / 4 + i * 0.35
            x, y = 12 + math.cos(a) * r, 12 + math.sin(a) * r
            c = [15, 59, 70, 69, 58, 68, 67, 66, 65][i]
            if i < 8:
                stamp(cv, ".c.\ncwc\n.c.", round(x) - 1, round(y) - 1, {"c": c, "w": 15 if i < 5 else c})
        if i < 4:
            star(cv, 12, 12, 2 + i, [15, 70, 59, 69][i])
        frames.append(cv)
    return frames


def draw_effects():
    save("sprite", "grave", grave())
    save("sprite", "house", house())
    save("sprite", "cursor", cursor())
    save("sprite", "spell", spell())


# ================================================================ terrain
# Every terrain frame fills its 24 x 24 square; tall ones reach 24 more pixels
# over the square above (drawn before it, so the tall part overlaps it).

class Rand:
    """A tiny fixed random source, so the drawing comes out the same each run."""
    def __init__(self, seed):
        self.s = seed

    def next(self, n):
        self.s = (self.s * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.s >> 8) % n


def grass_ground(cv, oy=0, seed=7, base=43):
    """Tileable grass: mid green with darker and lighter tufts."""
    r = Rand(seed)
    rect(cv, 0, oy, 23, oy + 23, base)
    for _ in range(26):
        x, y = r.next(24), r.next(24)
        cv.set(x, oy + y, 44)
        cv.set(x, oy + (y + 1) % 24, 42)
    for _ in range(10):
        x, y = r.next(24), r.next(24)
        cv.set(x, oy + y, 45)
        cv.set((x + 1) % 24, oy + (y + 1) % 24, 42)
        cv.set((x - 1) % 24, oy + (y + 1) % 24, 42)


def grass():
    cv = Canvas(24, 24)
    grass_ground(cv)
    return [cv]


def safe():
    """The homestead meadow: golden grass in soft tufts, with flowers."""
    cv = Canvas(24, 24)
    rect(cv, 0, 0, 23, 23, WHEAT[4])
    r = Rand(11)
    for _ in range(30):
        x, y = r.next(24), r.next(24)
        cv.set(x, y, WHEAT[5])
        cv.set(x, (y + 1) % 24, WHEAT[3])
    for _ in range(12):
        x, y = r.next(24), r.next(24)
        cv.set(x, y, WHEAT[6])
        cv.set((x + 1) % 24, (y + 1) % 24, WHEAT[2])
        cv.set((x - 1) % 24, (y + 1) % 24, WHEAT[2])
    for (x, y, c) in ((4, 5, 76), (15, 3, 101), (19, 14, 76), (8, 17, 15), (12, 10, 101)):
        stamp(cv, ".f.\nfcf\n.f.", x - 1, y - 1, {"f": c, "c": 100 if c != 101 else 29})
    return [cv]


def water():
    cv = Canvas(24, 24)
    rect(cv, 0, 0, 23, 23, WATER[3])
    r = Rand(5)
    for y in range(0, 24, 3):
        for x in range(24):
            if (x + y * 3) % 8 < 5:
                cv.set(x, y, WATER[2])
    for _ in range(7):
        x, y = r.next(20), r.next(22)
        line(cv, x, y, x + 3, y, WATER[5])
        cv.set(x + 1, y - 1, WATER[6])
    return [cv]


def tall(ground_seed=3):
    cv = Canvas(24, 48)
    grass_ground(cv, 24, ground_seed)
    return cv


def rocks():
    cv = tall(13)
    ellipse(cv, 12, 43, 11, 3.5, [9, 9, 41])                     # shadow
    def stones(top):
        ellipse(top, 9, 33, 8.5, 9.0, STONE[1:8])
        ellipse(top, 17, 38, 6.0, 6.0, STONE[1:8])
        ellipse(top, 5, 41, 4.5, 3.5, STONE[2:7])
        line(top, 8, 28, 11, 33, STONE[2])                        # cracks
        line(top, 11, 33, 10, 37, STONE[2])
        ellipse(top, 7, 27, 2.5, 1.4, [44, 45])                   # moss
    layer(cv, stones)
    return [cv]


def tree():
    cv = tall(21)
    ellipse(cv, 13, 44, 9, 3.0, [9, 9, 41])
    def trunk(top):
        rect(top, 10, 34, 13, 44, WOOD[3])
        rect(top, 10, 34, 10, 44, WOOD[5])
        rect(top, 13, 34, 13, 44, WOOD[2])
        top.set(9, 44, WOOD[3]); top.set(14, 44, WOOD[3])
    layer(cv, trunk)
    def crown(top):
        ellipse(top, 12, 24, 10.5, 11.0, [41, 42, 43, 44, 45])
        ellipse(top, 7, 20, 4.5, 4.0, [43, 44, 45, 46])
        ellipse(top, 16, 29, 5.0, 4.0, [41, 42, 43])
        for (x, y) in ((8, 26), (15, 19), (11, 30), (17, 24)):
            top.set(x, y, 28)                                     # red apples
    layer(cv, crown)
    return [cv]


def bush():
    cv = Canvas(24, 32)
    grass_ground(cv, 8, 9)
    ellipse(cv, 12, 28, 11, 2.8, [9, 9, 41])
    def leaves(top):
        ellipse(top, 12, 19, 11.0, 8.5, PINE[1:4] + [43])
        for (x, y, r) in ((6, 16, 3.5), (14, 14, 4), (18, 20, 3.5), (9, 22, 3)):
            ellipse(top, x, y, r, r * 0.8, [62, 63, 42, 43])
        for (x, y) in ((5, 19), (12, 17), (17, 15), (15, 23), (8, 13)):
            top.set(x, y, 75)                                     # pink blossoms
    layer(cv, leaves)
    return [cv]


def wall():
    """A low wall of fieldstones."""
    cv = Canvas(24, 32)
    grass_ground(cv, 8, 17)
    def stones(top):
        rect(top, 0, 14, 23, 27, STONE[3])
        r = Rand(4)
        for row, y in enumerate((14, 19, 24)):
            x = -(row % 2) * 3
            while x < 24:
                w = 5 + r.next(3)
                ellipse(top, x + w / 2, y + 2, w / 2 + 0.4, 2.6, STONE[2:8])
                x += w
        rect(top, 0, 12, 23, 13, 45)                              # grass on top
        for x in range(0, 24, 3):
            top.set(x, 11, 44)
    layer(cv, stones)
    rect(cv, 0, 28, 23, 28, 9)
    return [cv]


def mountain():
    cv = tall(29)
    def peak(top):
        polygon(top, [(-2, 44), (26, 44), (15, 4), (11, 4)], MOUNT[2])
        polygon(top, [(-2, 44), (12, 44), (12, 4), (11, 4)], MOUNT[3])
        polygon(top, [(9, 13), (17, 13), (15, 4), (11, 4)], MOUNT[7])
        polygon(top, [(9, 13), (12, 13), (12, 4), (11, 4)], MOUNT[6])
        for x in (9, 11, 14, 16):
            cv_y = 13 + (x % 3)
            line(top, x, 13, x, cv_y, MOUNT[7])
    layer(cv, peak)
    return [cv]


def forest():
    """Deep pine woods: three dark firs."""
    cv = tall(31)
    rect(cv, 0, 24, 23, 47, 41)
    def firs(top):
        for (x, base, h) in ((5, 46, 30), (18, 45, 32), (12, 47, 38)):
            for k in range(4):
                y0 = base - h + k * h // 4
                w = 3 + k * 2
                polygon(top, [(x - w, y0 + h // 3), (x + w + 1, y0 + h // 3), (x + 0.5, y0)], PINE[k % 2 + 1])
                polygon(top, [(x - w, y0 + h // 3), (x + 0.5, y0 + h // 3), (x + 0.5, y0)], PINE[k % 2 + 2])
            rect(top, x - 1, base - 4, x + 1, base, WOOD[2])
    layer(cv, firs)
    return [cv]


TERRAIN = [  # code, legend character, base name, drawing
    (0, ".", "grass", grass),
    (1, "#", "rocks", rocks),
    (2, "T", "tree", tree),
    (3, "S", "safe", safe),
    (4, "~", "water", water),
    (5, "h", "bush", bush),
    (6, "M", "mountain", mountain),
    (7, "=", "wall", wall),
    (8, "F", "forest", forest),
]


def draw_terrain():
    for code, ch, name, fn in TERRAIN:
        save("terrain", name, fn())


# ================================================================ title logo

def logo():
    """"Dorplewander" in big bold letters: gold to orange, dark outline, shadow."""
    text = "Dorplewander"
    s = 3
    w = len(text) * 6 * s - s + 6
    h = 8 * s + 6
    letters = Canvas(w, h)
    ramp = [103, 102, 101, 100, 31, 30, 30, 29, 29, 29]
    for n, ch in enumerate(text):
        rows = font6x8.G[ord(ch)]
        for gy, row in enumerate(rows):
            for gx, bit in enumerate(row):
                if bit != "#":
                    continue
                for yy in range(s):
                    for xx in range(s):
                        y = gy * s + yy
                        letters.set(2 + n * 6 * s + gx * s + xx, 2 + y,
                                    ramp[min(len(ramp) - 1, y * len(ramp) // 21)])
    outline(letters, OUT, diagonal=True)
    outline(letters, 25, diagonal=False)
    cv = Canvas(w + 2, h + 2)
    shadow = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            if letters.px[y][x]:
                shadow.px[y][x] = 1
    cv.blit(shadow, 2, 2)
    cv.blit(letters, 0, 0)
    return [cv]


# ================================================================ output

def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    art = os.path.join(root, "art")
    os.makedirs(art, exist_ok=True)
    draw_dorples()
    draw_grumjugs()
    draw_items()
    draw_effects()
    draw_terrain()
    save("logo", "dorplog", logo())
    write_gpl(os.path.join(root, "dm256.gpl"))
    for base, frames in SHEETS.items():
        write_png(os.path.join(art, base + ".png"), strip(frames))
    with open(os.path.join(root, "manifest.txt"), "w") as f:
        f.write("# Every image of the game: kind, base name, frame width, frame height.\n")
        f.write("# The image is art/<base>.png, its frames side by side (at most 9).\n")
        f.write("# sprite: pieces and effects; terrain: map squares (the bottom 24 x 24 of\n")
        f.write("# each frame opaque); logo: the title image.\n")
        for kind, base, w, h in MANIFEST:
            f.write(f"{kind:8s}{base:10s}{w:3d} {h:3d}\n")
    font6x8.write(os.path.join(root, "font6x8.txt"))
    battlefield.write(os.path.join(root, "dorple.map.txt"), TERRAIN)


if __name__ == "__main__":
    main()
