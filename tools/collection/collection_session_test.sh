#!/usr/bin/env bash
# A rure-collection session from init to export, with a private registry:
# the commands' output, the files they make, and their refusals.
set -euo pipefail
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
export RUREREDADED_REGISTRY="$work/registry.reg"
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() {  # EXPECTED ACTUAL WHAT
  [ "$1" == "$2" ] || fail "$3: expected [$1], got [$2]"
}

"$tool" --help | grep -q "add-lesson NAME TITLE" || fail "--help"
set +e
"$tool" list >/dev/null 2>err.txt
status=$?
set -e
expect 1 "$status" "list before init"
grep -q "rure-collection init DIR" err.txt || fail "list before init names the remedy"

"$tool" init trainer >/dev/null
grep -q '"Program"=".*trainer/"' registry.reg || fail "init registers the trainer directory"
[ -f trainer/Voc/INHALT.DBF ] || [ -f trainer/Voc/INHALT.dbf ] || fail "init makes Voc/INHALT.DBF"

"$tool" create ENGL --language Englisch --group Schule --title "Englisch für Reisende"
"$tool" create FRZ --language Französisch --group Schule --title "Französisch 1"
set +e
"$tool" create ENGL --language Englisch --group Schule --title again 2>err.txt
status=$?
"$tool" create TOOLONGNAME --language Englisch 2>>err.txt
status2=$?
set -e
expect 1 "$status" "a second ENGL"
expect 1 "$status2" "a name too long"
grep -q "exists already" err.txt || fail "duplicate collection message"

expect 1 "$("$tool" add-lesson ENGL "Am Flughafen")" "first lesson number"
expect 2 "$("$tool" add-lesson ENGL "Im Hotel")" "second lesson number"
set +e
"$tool" add-lesson ENGL "Im Hotel" 2>err.txt
status=$?
set -e
expect 1 "$status" "a lesson name twice"

expect "$(printf 'ENGL\tEnglisch\tSchule\tEnglisch für Reisende\nFRZ\tFranzösisch\tSchule\tFranzösisch 1')" \
  "$("$tool" list)" "list"
expect "$(printf '1\tAm Flughafen\t0\t0\t0\t0\t0\t0\t0\n2\tIm Hotel\t0\t0\t0\t0\t0\t0\t0')" \
  "$("$tool" lessons ENGL)" "lessons"
expect "" "$("$tool" cards ENGL)" "no cards yet"

"$tool" export ENGL cards.tsv
[ -f cards.tsv ] && [ ! -s cards.tsv ] || fail "an empty collection exports an empty file"

# Output that cannot be written is an error.
if [ -w /dev/full ]; then
  set +e
  "$tool" list >/dev/full 2>/dev/null
  status=$?
  set -e
  expect 1 "$status" "list to a full device"
fi
echo "session ok"
