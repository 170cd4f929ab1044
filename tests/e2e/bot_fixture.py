#!/usr/bin/env python3
# bot_fixture.py: an outside player for the bot-interface tests.
#   bot_fixture.py LOG MODE [ARG]
# appends every question line to LOG (unless LOG is "-"), then answers by MODE:
#   keys K1,K2,...  the keys in turn, then the last one for ever
#   split A,B       A on the buying screen (the game ends the buying once
#                   the points are spent), B in the side's phases
#   sleep S         sleeps S seconds before the first answer
#   exit N          exits with status N at the first question
#   close           closes its output and waits
#   fds             first writes to LOG the descriptors above 2 it holds
#                   (one line, empty when none), then answers as "keys Q"
import json
import os
import sys
import time

log, mode = sys.argv[1], sys.argv[2]
arg = " ".join(sys.argv[3:])  # the game splits its command on spaces
keys = arg.split(",")
if mode == "fds":
    held = []
    for fd in range(3, 1024):
        try:
            os.fstat(fd)
            held.append(str(fd))
        except OSError:
            pass
    with open(log, "a") as f:
        f.write(" ".join(held) + "\n")
    mode, log, keys = "keys", "-", ["Q"]
n = 0
for line in sys.stdin:
    if log != "-":
        with open(log, "a") as f:
            f.write(line)
    state = json.loads(line)
    if mode == "sleep":
        time.sleep(float(arg))
    if mode == "exit":
        sys.exit(int(arg))
    if mode == "close":
        os.close(1)
        time.sleep(30)
    if mode == "keys":
        key = keys[min(n, len(keys) - 1)]
    elif state["phase"] == "allocation":
        key = keys[0]
    else:
        key = keys[-1]
    n += 1
    print(key, flush=True)
