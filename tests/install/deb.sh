#!/bin/sh
# The Debian package from the outside, as CI's machine (root) installs it:
# built (make deb), checked by lintian (no errors), installed with dpkg, the
# installed game run headless from an empty folder (its shot equal to the
# build tree's), then purged, leaving none of its files behind.
#   tests/install/deb.sh [JOBS]
set -eu
cd "$(dirname "$0")/../.."
jobs=${1:-$(nproc)}
[ "$(id -u)" -eq 0 ] || { echo "deb.sh: installs a package, so it runs as root" >&2; exit 2; }
if dpkg-query -W -f='${Status}' dorplewander 2>/dev/null | grep -q "install ok installed"; then
  echo "deb.sh: a dorplewander package is installed already; remove it first" >&2
  exit 2
fi
make deb JOBS="$jobs"
deb=$(ls build-deb/dorplewander_*.deb)
lintian --fail-on error --tag-display-limit 0 "$deb"

work=$(mktemp -d)
trap 'dpkg --purge dorplewander >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
keys='<Enter>aabQ<shot shot.png>'
# One headless game in its own empty folder with its own home.
play() {  # play PROGRAM FOLDER [ARGS...]
  prog=$1 dir=$2
  shift 2
  mkdir -p "$dir/home"
  (cd "$dir" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$dir/home" \
     "$prog" "$@" --headless --seed 7 --keys "$keys")
}
play "$PWD/build-deb/dorplewander" "$work/tree" --data "$PWD/build-deb/data"

dpkg -i "$deb"
dpkg -L dorplewander > "$work/files"
[ -x /usr/games/dorplewander ] || { echo "deb.sh: no /usr/games/dorplewander after dpkg -i" >&2; exit 1; }
play /usr/games/dorplewander "$work/installed"
cmp "$work/tree/shot.png" "$work/installed/shot.png" ||
  { echo "deb.sh: the installed game's shot differs from the build tree's" >&2; exit 1; }
/usr/games/dorplewander --version
man -l --warnings /usr/share/man/man6/dorplewander.6.gz > /dev/null

dpkg --purge dorplewander
left=""
while read -r f; do
  [ -d "$f" ] && continue          # shared folders such as /usr/share stay
  [ -e "$f" ] || [ -L "$f" ] && left="$left $f"
done < "$work/files"
for d in /usr/share/dorplewander /usr/share/doc/dorplewander; do
  [ -e "$d" ] && left="$left $d"
done
[ -z "$left" ] || { echo "deb.sh: left behind after the purge:$left" >&2; exit 1; }
echo "deb.sh: $(basename "$deb") built, lintian-clean, installed, played as the build tree plays, and purged without a trace"
