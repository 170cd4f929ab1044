#!/bin/sh
# idle_load.sh BUILD_DIR [SECONDS]: CPU load of the window front end, as a
# share of one core, over SECONDS (default 10) of wall time:
#   title:  waiting at the title's key prompt;
#   frames: the command loop running at 70 frames a second (a default
#           allocation, then a long <wait> in the first piece's loop).
# Each runs under Xvfb (the x11 driver, which sleeps until an event) and
# under SDL's offscreen and dummy drivers (which are polled).
set -eu
build=$(cd "${1:?usage: idle_load.sh BUILD_DIR [SECONDS]}" && pwd)
secs=${2:-10}
bin="$build/dorplewander"
data="$build/data"
hz=$(getconf CLK_TCK)
frames_keys='aaaaaaabbbcccd111122223333<wait 1000000>Q'

# cpu PID: user + system clock ticks of the process so far.
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# measure LABEL ENV... -- ARGS...: runs the game for $secs seconds.
measure() {
  label=$1; shift
  env "$@" "$bin" --seed 1 --data "$data" --scale 2 ${keys:+--keys "$keys"} >/dev/null 2>&1 &
  pid=$!
  sleep 1                       # start-up is not idle time
  t0=$(cpu $pid)
  sleep "$secs"
  t1=$(cpu $pid)
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$secs" -v l="$label" \
    'BEGIN { printf "%-24s %6.2f %% of one core\n", l, 100 * (b - a) / hz / s }'
}

display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
trap 'kill $xvfb 2>/dev/null || true' EXIT

for scene in title frames; do
  keys=""
  [ "$scene" = frames ] && keys=$frames_keys
  measure "$scene x11 (Xvfb)" DISPLAY="$display" SDL_VIDEODRIVER=x11
  measure "$scene offscreen" SDL_VIDEODRIVER=offscreen
  measure "$scene dummy" SDL_VIDEODRIVER=dummy
done
