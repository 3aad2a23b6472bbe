#!/bin/sh
# The program on a terminal, as a user meets it: a lookup names the
# dictionary and side it used on standard error only when its output is a
# terminal; --list prints the installed dictionaries; a word that is not
# valid UTF-8 is refused; and no terminal mode maps a Qt library.
# Usage: terminal_test.sh RUREREDADED RURE_DICTBUILD WORKDIR
# Exit status 77 (skipped) when script(1) is missing.
set -eu
program=$1
dictbuild=$2
work=$3

if ! command -v script >/dev/null; then
  echo "skipped: script(1) is missing (Debian package bsdutils)"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work/share/trans"
printf '%s\n' '# German :: English' 'Haus {n} :: house' 'Hausboot {n} :: houseboat' \
  >"$work/share/trans/de-en"
export RUREREDADED_REGISTRY="$work/registry.reg"
"$dictbuild" install --data-dir "$work/dictionaries" --program-dir "$work" \
  --share-dir "$work/share" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Output into a pipe: rows only.
"$program" --lookup Haus >"$work/out" 2>"$work/err" || fail "lookup into a pipe failed"
grep -q '^Haus (n)|house|Substantiv$' "$work/out" || fail "rows missing: $(cat "$work/out")"
[ -s "$work/err" ] && fail "standard error not empty for a pipe: $(cat "$work/err")"

# Output on a terminal: the dictionary and side are named on standard error.
script -qec "'$program' --lookup Haus 2>'$work/tty-err'" /dev/null >"$work/tty-out" </dev/null ||
  fail "lookup on a terminal failed"
grep -q 'Haus (n)|house|Substantiv' "$work/tty-out" || fail "rows missing on the terminal"
grep -q '^rureredaded: dictionary Englisch, side 1 (Deutsch words), as last used in the window' \
  "$work/tty-err" || fail "no announcement on the terminal: $(cat "$work/tty-err")"

# The installed dictionaries.
[ "$("$program" --list)" = "Englisch|Deutsch|Englisch" ] || fail "--list: $("$program" --list)"

# Not UTF-8: refused with a message and status 2, never cut at the bad byte.
status=0
"$program" --lookup "$(printf 'Haus\377boot')" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "invalid UTF-8 gave status $status"
grep -q 'not valid UTF-8' "$work/err" || fail "no message for invalid UTF-8: $(cat "$work/err")"
[ -s "$work/out" ] && fail "invalid UTF-8 was looked up: $(cat "$work/out")"

# No Qt library is mapped by a terminal mode.
LD_DEBUG=libs "$program" --lookup Haus >/dev/null 2>"$work/libs" || true
grep -q 'libQt6' "$work/libs" && fail "the terminal lookup maps Qt: $(grep -c libQt6 "$work/libs") lines"

[ "$failures" -eq 0 ] && echo "all terminal checks passed"
exit "$failures"
