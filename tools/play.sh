#!/bin/sh
# Runs the built game with the words of one string, for `make play ARGS=...`:
#   tools/play.sh PROGRAM STRING
# The string is split at blanks, except inside quotes (' or ", removed) and
# inside a key-script token in angle brackets, so `--keys <Enter>x<shot a.png>`
# is two words. Nothing else is special: no redirection, variable or wildcard.
# The game keeps this script's standard input and gives its exit status.
set -eu
program=$1
words=$(mktemp)
trap 'rm -f "$words"' EXIT
PLAY_ARGS=$2 awk 'BEGIN {
  s = ENVIRON["PLAY_ARGS"]; gsub(/[\t\r\n]/, " ", s)
  n = length(s); word = ""; inword = 0; quote = ""
  for (i = 1; i <= n; i++) {
    c = substr(s, i, 1)
    if (quote != "") { if (c == quote) quote = ""; else word = word c; continue }
    if (c == " ") { if (inword) print word; word = ""; inword = 0; continue }
    inword = 1
    if (c == "\"" || c == "'\''") { quote = c; continue }
    if (c == "<" && (j = index(substr(s, i), ">")) > 0) { word = word substr(s, i, j); i += j - 1; continue }
    word = word c
  }
  if (quote != "") { print "make play: ARGS has an unmatched " quote > "/dev/stderr"; exit 2 }
  if (inword) print word
}' >"$words"
set --
while IFS= read -r w; do set -- "$@" "$w"; done <"$words"
rm -f "$words"
trap - EXIT
exec "$program" "$@"
