#!/bin/sh
# x11_window.sh KITDEMO: the kit demo in a real X11 window on a private Xvfb
# plays its key script and ends with status 0 and nothing on stderr. In the
# sanitizer build this is the check that the leaks of system libraries
# (D-Bus, Mesa) are suppressed by tests/lsan.supp, while any other leak still
# fails the run. Skipped (status 77) without Xvfb or in a build without SDL2.
set -u
kitdemo=${1:?usage: x11_window.sh KITDEMO}
command -v Xvfb >/dev/null 2>&1 || { echo "skipped: no Xvfb"; exit 77; }
dir=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
i=0
while [ ! -s "$dir/display" ] && [ $i -lt 100 ] && kill -0 "$xvfb" 2>/dev/null; do
  sleep 0.1
  i=$((i + 1))
done
[ -s "$dir/display" ] || { echo "Xvfb did not start:"; cat "$dir/xvfb.log"; exit 1; }
(cd "$dir" && DISPLAY=":$(cat display)" SDL_VIDEODRIVER=x11 timeout 30 "$kitdemo" \
  --keys "x<wait 2><Esc>" --scale 1 >out 2>err)
status=$?
if [ "$status" -eq 1 ] && grep -q "no window" "$dir/err"; then
  echo "skipped: $(cat "$dir/err")"
  exit 77
fi
printf 'key 120\nkey 27\nbye\n' >"$dir/expected"
if [ "$status" -ne 0 ] || ! cmp -s "$dir/out" "$dir/expected" || [ -s "$dir/err" ]; then
  echo "x11 window run: status $status; standard output:"
  cat "$dir/out"
  echo "standard error:"
  cat "$dir/err"
  exit 1
fi
echo "x11 window run: ended cleanly"
