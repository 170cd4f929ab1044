#!/usr/bin/env python3
# walker.py: an outside baseline player, written from the README's bot
# interface and rules alone (it knows nothing of the game's own players).
#   walker.py dorples|grumjugs
# Dorples: it buys five Dorplinos and then Dorples with the rest; every
# Dorple-side piece walks the shortest open way to the safe zone (open
# ground, Grumjug pieces block), and a Dorplino whose every way is blocked
# steps into the nearest GrumJug. Grumjugs: it buys GrumJugs only; each
# GrumJug attacks a Dorple-side character next to it, else walks the
# shortest open way to the nearest one. Everything else ends its turn.
# A step that did not happen (the next question comes one frame later, the
# piece where it was) is not tried again for that piece in that turn.
import json
import sys
from collections import deque

# Key, (dx, dy) for the eight directions (y grows downward).
STEPS = [("<Up>", (0, -1)), ("<Down>", (0, 1)), ("<Left>", (-1, 0)), ("<Right>", (1, 0)),
         ("<Home>", (-1, -1)), ("<PgUp>", (1, -1)), ("<End>", (-1, 1)), ("<PgDn>", (1, 1))]
OPEN, SAFE = 0, 3
DORPLE, DORPLEWIZ, DORPLINO, DORPLETTAH = 0, 1, 2, 4
CHARACTERS = (DORPLE, DORPLEWIZ, DORPLINO, DORPLETTAH)
WALKERS = CHARACTERS
GRUMJUG, GRUMJUG_RIDING = 5, 21
DORPLINOS = 5


def terrain(state):
    return [[int(row[2 * x:2 * x + 2], 16) & 0x0f for x in range(state["width"])]
            for row in state["states"]]


def bfs(state, ground, sources, passable):
    w, h = state["width"], state["height"]
    dist = {s: 0 for s in sources}
    todo = deque(sources)
    while todo:
        x, y = todo.popleft()
        for _, (dx, dy) in STEPS:
            n = ((x + dx) % w, (y + dy) % h)
            if n not in dist and passable(n):
                dist[n] = dist[(x, y)] + 1
                todo.append(n)
    return dist


class Walker:
    def __init__(self, side):
        self.side = side
        self.bought = 0
        self.last = None      # (frame, piece, square, key) of the last step key
        self.tried = set()    # keys that did not move the piece, this piece and turn
        self.turn_piece = None

    def buy(self, state):
        if self.side == "grumjugs":
            return "1"
        self.bought += 1
        return "B" if self.bought <= DORPLINOS else "A"

    def key(self, state):
        if state["phase"] == "allocation":
            return self.buy(state)
        cur = state.get("current")
        if not cur or cur["side"] != self.side:
            return "<Space>"
        me = state[self.side][cur["index"]]
        where = (me["x"], me["y"])
        now = (state["turns"], cur["index"])
        if now != self.turn_piece:
            self.turn_piece, self.tried = now, set()
        if self.last and self.last[0] + 1 == state["frame"] and self.last[1:3] == (now, where):
            self.tried.add(self.last[3])
        if me["movement"] < 0:
            return self.end()
        if self.side == "dorples" and me["kind"] in WALKERS:
            key = self.dorple_step(state, me, where)
        elif self.side == "grumjugs" and me["kind"] == GRUMJUG:
            key = self.grumjug_step(state, where)
        else:
            key = None
        if key is None:
            return self.end()
        self.last = (state["frame"], now, where, key)
        return key

    def end(self):
        self.last = None
        return "<Space>"

    def squares(self, state, side, kinds):
        return {(p["x"], p["y"]) for p in state[side] if p["onmap"] and p["kind"] in kinds}

    def best_step(self, state, where, dist, blocked):
        w, h = state["width"], state["height"]
        best, bestd = None, dist.get(where, 1 << 30)
        for key, (dx, dy) in STEPS:
            n = ((where[0] + dx) % w, (where[1] + dy) % h)
            if key in self.tried or n in blocked or n not in dist:
                continue
            if dist[n] < bestd:
                best, bestd = key, dist[n]
        return best

    def dorple_step(self, state, me, where):
        ground = terrain(state)
        grum = {(p["x"], p["y"]) for p in state["grumjugs"] if p["onmap"]}
        home = [(x, y) for y, row in enumerate(ground) for x, t in enumerate(row) if t == SAFE]
        dist = bfs(state, ground, home,
                   lambda s: ground[s[1]][s[0]] in (OPEN, SAFE) and s not in grum)
        key = self.best_step(state, where, dist, grum)
        if key is None and me["kind"] == DORPLINO:
            jugs = self.squares(state, "grumjugs", (GRUMJUG,))
            for k, (dx, dy) in STEPS:
                n = ((where[0] + dx) % state["width"], (where[1] + dy) % state["height"])
                if n in jugs and k not in self.tried:
                    return k
            near = bfs(state, ground, list(jugs), lambda s: ground[s[1]][s[0]] == OPEN)
            key = self.best_step(state, where, near, set())
        return key

    def grumjug_step(self, state, where):
        ground = terrain(state)
        prey = self.squares(state, "dorples", CHARACTERS)
        w, h = state["width"], state["height"]
        for key, (dx, dy) in STEPS:
            if key not in self.tried and ((where[0] + dx) % w, (where[1] + dy) % h) in prey:
                return key
        mine = {(p["x"], p["y"]) for p in state["grumjugs"] if p["onmap"]} - {where}
        dist = bfs(state, ground, list(prey),
                   lambda s: ground[s[1]][s[0]] == OPEN and s not in mine)
        return self.best_step(state, where, dist, mine)


def main():
    walker = Walker(sys.argv[1])
    for line in sys.stdin:
        print(walker.key(json.loads(line)), flush=True)


if __name__ == "__main__":
    main()
