#!/bin/sh
# idle_load.sh BUILD_DIR [SECONDS]: CPU load of the window front end, as a
# share of one core, over SECONDS (default 10) of wall time:
#   title:  waiting at the title's key prompt;
#   frames: the command loop running at 70 frames a second (a default
#           allocation, then a long <wait> in the first piece's loop).
# Each runs at --scale 2 under Xvfb (the x11 driver, which sleeps until an
# event) and under SDL's offscreen and dummy drivers (which are polled);
# then under Xvfb fullscreen on a 1920 x 1080 screen (a 1440 x 1080
# picture; fullscreen needs a window manager, matchbox-window-manager, or
# the case is skipped) and on a 16-bit screen at the default scale.
set -eu
build=$(cd "${1:?usage: idle_load.sh BUILD_DIR [SECONDS]}" && pwd)
secs=${2:-10}
bin="$build/dorplewander"
data="$build/data"
hz=$(getconf CLK_TCK)
frames_keys='aaaaaaabbbcccd111122223333<wait 1000000>Q'
xvfb="" wm=""
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT

# cpu PID: user + system clock ticks of the process so far.
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# measure LABEL OPTIONS ENV...: runs the game with OPTIONS for $secs seconds.
measure() {
  label=$1 opts=$2; shift 2
  # shellcheck disable=SC2086  # OPTIONS are words
  env "$@" "$bin" --seed 1 --data "$data" --no-journal $opts ${keys:+--keys "$keys"} >/dev/null 2>&1 &
  pid=$!
  sleep 1                       # start-up is not idle time
  t0=$(cpu $pid)
  sleep "$secs"
  t1=$(cpu $pid)
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$secs" -v l="$label" \
    'BEGIN { printf "%-36s %6.2f %% of one core\n", l, 100 * (b - a) / hz / s }'
}

# xserver SCREEN [wm]: a fresh Xvfb of one screen ("1280x1024x24") on
# $display, with a window manager when asked for.
display=:$((90 + $$ % 100))
xserver() {
  kill $wm $xvfb 2>/dev/null || true
  wait 2>/dev/null || true
  wm=""
  Xvfb "$display" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  if [ "${2:-}" = wm ]; then
    DISPLAY="$display" matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
    wm=$!
    sleep 0.5
  fi
}
x11="DISPLAY=$display SDL_VIDEODRIVER=x11"

scenes() { # scenes WHERE OPTIONS ENV...: both scenes
  where=$1 with=$2; shift 2
  for scene in title frames; do
    keys=""
    [ "$scene" = frames ] && keys=$frames_keys
    measure "$scene $where" "$with" "$@"
  done
}

xserver 1280x1024x24
# shellcheck disable=SC2086
scenes "x11 (Xvfb)" "--scale 2" $x11
scenes "offscreen" "--scale 2" SDL_VIDEODRIVER=offscreen
scenes "dummy" "--scale 2" SDL_VIDEODRIVER=dummy
if command -v matchbox-window-manager >/dev/null 2>&1; then
  xserver 1920x1080x24 wm
  # shellcheck disable=SC2086
  scenes "fullscreen 1920x1080 (Xvfb)" "--fullscreen" $x11
else
  echo "fullscreen 1920x1080: skipped (needs a window manager: matchbox-window-manager)"
fi
xserver 1280x1024x16
# shellcheck disable=SC2086
scenes "16-bit, scale 3 (Xvfb)" "" $x11
