#!/bin/sh
# Tables exchanged with independent DBF implementations: a table written by
# qrd must read back field for field in python3-dbf and in GDAL's ogrinfo,
# and a table written by python3-dbf must dump correctly with qrd.
# Usage: peer_test.sh PATH_TO_QRD
# Exits 77 (skipped) when Debian's python3 lacks the dbf module or ogrinfo is
# missing.
set -u
qrd=$1
here=$(dirname "$0")
python=/usr/bin/python3

if ! [ -x "$python" ] || ! "$python" -c 'import dbf' 2>/dev/null; then
  echo "skipped: $python has no dbf module (Debian package python3-dbf)"
  exit 77
fi
if ! command -v ogrinfo >/dev/null 2>&1; then
  echo "skipped: ogrinfo is missing (Debian package gdal-bin)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qrd_peer.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 1. qrd writes, the peers read. Record 4 is deleted and must not show up.
table="$work/qrd.dbf"
"$qrd" create "$table" NAME:C:20 PRICE:N:8:2 BORN:D LIVE:L || exit 1
"$qrd" append "$table" 'NAME=Größe' PRICE=12.5 BORN=2002-03-12 LIVE=T || exit 1
"$qrd" append "$table" 'NAME=Äpfel, "rot"' PRICE=-0.25 BORN=19991231 LIVE=F || exit 1
"$qrd" append "$table" 'NAME=Übermaß' || exit 1
"$qrd" append "$table" 'NAME=gelöscht' PRICE=1 || exit 1
"$qrd" delete "$table" 4 || exit 1

"$python" "$here/peer_dbf.py" check "$table" || fail "python3-dbf reads the qrd table differently"

ogrinfo -ro -al -oo ENCODING=CP1252 "$table" >"$work/ogrinfo.txt" 2>&1 ||
  fail "ogrinfo cannot read the qrd table: $(cat "$work/ogrinfo.txt")"
# Each line must appear in ogrinfo's listing, in this order. (Its feature
# count includes the deleted record, which its listing leaves out.)
expected_ogr_lines='NAME: String (20.0)
PRICE: Real (8.2)
BORN: Date (10.0)
LIVE: String (1.0)
  NAME (String) = Größe
  PRICE (Real) = 12.50
  BORN (Date) = 2002/03/12
  LIVE (String) = T
  NAME (String) = Äpfel, "rot"
  PRICE (Real) = -0.25
  BORN (Date) = 1999/12/31
  LIVE (String) = F
  NAME (String) = Übermaß'
printf '%s\n' "$expected_ogr_lines" >"$work/ogr_expected.txt"
if ! "$python" - "$work/ogr_expected.txt" "$work/ogrinfo.txt" <<'PY'
import sys
expected = open(sys.argv[1], encoding='utf-8').read().splitlines()
listing = open(sys.argv[2], encoding='utf-8').read().splitlines()
position = 0
for line in expected:
    try:
        position = listing.index(line, position) + 1
    except ValueError:
        print('ogrinfo: missing (or out of order): %r' % line)
        sys.exit(1)
if any('gelöscht' in line or line.startswith('OGRFeature(qrd):3') for line in listing):
    print('ogrinfo: the deleted record shows up')
    sys.exit(1)
PY
then
  fail "ogrinfo reads the qrd table differently; its listing:"
  cat "$work/ogrinfo.txt"
fi

# 2. python3-dbf writes, qrd reads.
peer="$work/peer.dbf"
"$python" "$here/peer_dbf.py" write "$peer" || exit 1
printf 'NAME,PRICE,BORN,LIVE\r\nGröße,12.50,20020312,T\r\n"Apfel, ""rot""",-0.25,,F\r\nStraße,1234.50,20000229,F\r\n' \
  >"$work/dump_expected.csv"
if ! "$qrd" dump "$peer" --csv >"$work/dump.csv"; then
  fail "qrd dump cannot read the python3-dbf table"
elif ! cmp -s "$work/dump.csv" "$work/dump_expected.csv"; then
  fail "qrd dump of the python3-dbf table differs:"
  diff "$work/dump_expected.csv" "$work/dump.csv"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "python3-dbf and ogrinfo agree with qrd"
