#!/usr/bin/env bash
# rure-infoarchive end to end: create (compressed and stored), list,
# extract, and the refusals with their exit status.
set -u
tool=$1
work=$2
rm -rf "$work" && mkdir -p "$work/in" "$work/out" && cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

head -c 200000 /dev/urandom > in/INFO_W.JPG
for i in $(seq 1 3000); do echo "$i,0,10,10,https://example.org/$i"; done > in/INFO_W.DAT
: > in/leer.txt

"$tool" create info.gz in/INFO_W.JPG in/INFO_W.DAT in/leer.txt > create.log || fail "create"
"$tool" create stored.gz in/INFO_W.DAT --store > /dev/null || fail "create --store"
[ "$(stat -c %s stored.gz)" -gt "$(stat -c %s in/INFO_W.DAT)" ] || fail "--store compressed"
[ "$(stat -c %s info.gz)" -lt 220000 ] || fail "the text was not compressed"

"$tool" list info.gz > list.log || fail "list"
grep -q 'Version 1, .*Blockgröße 65536, Teil 1, Flags 2, 3 Dateien' list.log || fail "list header: $(head -1 list.log)"
grep -Eq '^ +200000 +[0-9]+  [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  INFO_W.JPG$' list.log || fail "list entry"

"$tool" extract info.gz out > extract.log || fail "extract"
for f in INFO_W.JPG INFO_W.DAT leer.txt; do cmp -s "in/$f" "out/$f" || fail "round trip of $f"; done
"$tool" extract stored.gz out2 > /dev/null && cmp -s in/INFO_W.DAT out2/INFO_W.DAT || fail "stored round trip"

head -c 1000 info.gz > cut.gz
"$tool" extract cut.gz out3 2> cut.err; status=$?
[ $status -eq 1 ] || fail "a cut archive gave status $status"
grep -q '^rure-infoarchive: Fehler 7: Das Archiv ist beschädigt' cut.err || fail "cut message: $(cat cut.err)"
[ -z "$(ls -A out3)" ] || fail "a refused archive left files"
"$tool" list in/INFO_W.DAT 2> sig.err; [ $? -eq 1 ] || fail "a foreign file was listed"
grep -qF 'Fehler 2: Falsche Signatur: Die Datei "INFO_W.DAT" ist kein Archiv' sig.err || fail "signature message: $(cat sig.err)"

"$tool" --help | grep -q 'rure-infoarchive create ARCHIVE FILE' || fail "--help"
"$tool" create only.gz > /dev/null 2>&1; [ $? -eq 2 ] || fail "missing files not refused"
"$tool" frobnicate > /dev/null 2>&1; [ $? -eq 2 ] || fail "unknown command not refused"

[ $failures -eq 0 ] && echo "all rure-infoarchive checks passed"
exit $((failures > 0))
