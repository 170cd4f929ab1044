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
#   nones A,B       <none> to every test; to a read as "split A,B"
# Modes that leave processes about (each writes "PID PGID" of itself, then
# the PID of each process it starts, one a line, to LOG instead of the
# questions, before its first answer; the processes it starts hold its
# pipes, write nowhere and sleep):
#   fork K          starts a child, then answers K to every question
#   grandchild K    starts a child that starts a grandchild and exits
#                   (the grandchild's parent becomes process 1), then as fork
#   linger K        answers K; at the end of its input it keeps running
#   stubborn K      as linger, and it ignores SIGTERM
#   forkexit N      starts a child, then exits with status N at the first
#                   question (the child holds its pipes on)
import json
import os
import signal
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


def note(text):
    if log != "-":
        with open(log, "a") as f:
            f.write(text + "\n")


def quiet():
    """Standard error to nowhere: a process left about holds no test's pipe."""
    os.dup2(os.open(os.devnull, os.O_WRONLY), 2)


def start(generations):
    """Starts a sleeper `generations` forks down and logs its PID; the
    processes between this one and the sleeper end."""
    child = os.fork()
    if child == 0:
        quiet()
        if generations == 1:
            time.sleep(60)
        else:
            start(generations - 1)
        os._exit(0)
    if generations == 1:
        note("%d" % child)
    else:
        os.waitpid(child, 0)


spawning = {"fork": 1, "grandchild": 2, "forkexit": 1}
if mode in spawning or mode in ("linger", "stubborn"):
    note("%d %d" % (os.getpid(), os.getpgrp()))
    if mode in spawning:
        start(spawning[mode])
    if mode == "stubborn":
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
    log = "-"
n = 0
for line in sys.stdin:
    if log != "-":
        with open(log, "a") as f:
            f.write(line)
    state = json.loads(line)
    if mode == "sleep":
        time.sleep(float(arg))
    if mode in ("exit", "forkexit"):
        sys.exit(int(arg))
    if mode == "close":
        os.close(1)
        time.sleep(30)
    if mode == "nones" and state["asking"] == "test":
        key = "<none>"
    elif mode in ("keys", "fork", "grandchild", "linger", "stubborn"):
        key = keys[min(n, len(keys) - 1)]
    elif state["phase"] == "allocation":
        key = keys[0]
    else:
        key = keys[-1]
    n += 1
    print(key, flush=True)
if mode in ("linger", "stubborn"):
    quiet()
    time.sleep(60)
