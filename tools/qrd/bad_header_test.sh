#!/bin/sh
# Damaged table headers given to `qrd info`: each must be refused with a
# numbered error and a non-zero exit code, and the file must stay as it was.
# Usage: bad_header_test.sh PATH_TO_QRD
set -u
qrd=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/qrd_bad_header.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

"$qrd" create "$work/GOOD.DBF" NAME:C:10 PRICE:N:8:2 || exit 1
"$qrd" append "$work/GOOD.DBF" NAME=Haus PRICE=1.5 || exit 1
"$qrd" info "$work/GOOD.DBF" >/dev/null || { echo "FAIL: the good table does not open"; exit 1; }

# put_bytes FILE OFFSET OCTAL_ESCAPES: overwrite bytes in place.
put_bytes() {
  printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# expect_refused NAME: qrd info must fail with "error <number>: ..." (the
# driver's format error, 700) and leave the file byte for byte unchanged.
expect_refused() {
  file="$work/$1.DBF"
  cp "$file" "$work/$1.copy"
  "$qrd" info "$file" >"$work/$1.out" 2>"$work/$1.err"
  rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "FAIL $1: qrd info succeeded"; failures=$((failures + 1))
  elif ! grep -q '^error 700: DBF database format error' "$work/$1.err"; then
    echo "FAIL $1: expected error 700, got: $(cat "$work/$1.err")"; failures=$((failures + 1))
  else
    echo "ok   $1: exit $rc, $(cat "$work/$1.err")"
  fi
  if ! cmp -s "$file" "$work/$1.copy"; then
    echo "FAIL $1: the file was changed"; failures=$((failures + 1))
  fi
}

# Fewer than the 32 bytes of the fixed header.
head -c 20 "$work/GOOD.DBF" >"$work/TRUNCATED.DBF"
expect_refused TRUNCATED

# Version bytes the driver does not read (0x30 Visual FoxPro, 0xF5 FoxPro
# with memo).
cp "$work/GOOD.DBF" "$work/VERSION30.DBF"; put_bytes "$work/VERSION30.DBF" 0 '\060'
expect_refused VERSION30
cp "$work/GOOD.DBF" "$work/VERSIONF5.DBF"; put_bytes "$work/VERSIONF5.DBF" 0 '\365'
expect_refused VERSIONF5

# A header length above 32767 (0x8000).
cp "$work/GOOD.DBF" "$work/LONGHEADER.DBF"; put_bytes "$work/LONGHEADER.DBF" 8 '\000\200'
expect_refused LONGHEADER

# Files that end inside their field descriptors: cut short, and a header
# length that claims more descriptors than the file holds.
head -c 64 "$work/GOOD.DBF" >"$work/SHORT.DBF"
expect_refused SHORT
cp "$work/GOOD.DBF" "$work/CLAIMS.DBF"; put_bytes "$work/CLAIMS.DBF" 8 '\001\004'
expect_refused CLAIMS

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all damaged headers refused"
