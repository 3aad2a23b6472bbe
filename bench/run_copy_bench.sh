#!/bin/sh
# Times delimited export and import of a table against SQLite's command-line
# shell on the same rows: `qrd export` against `sqlite3 -csv 'SELECT ...' >
# file`, and `qrd import` against `.import` of the same CSV into a table.
# Prints the seconds of each and the ratio SQLite time / qrd time (above 1:
# qrd is faster).
# Usage: run_copy_bench.sh [PATH_TO_QRD]
# Default binary: build/bin/qrd below the repository. QRD_BENCH_RECORDS sets
# the number of records (default 1,000,000); fields C20 N10.2 D L C30.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
qrd="${1:-$here/../build/bin/qrd}"
records="${QRD_BENCH_RECORDS:-1000000}"
if ! [ -x "$qrd" ]; then
  echo "run_copy_bench.sh: $qrd not found; build the target qrd first" >&2
  exit 1
fi
if ! command -v sqlite3 >/dev/null; then
  echo "run_copy_bench.sh: sqlite3 not installed" >&2
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/copy_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The rows, written as qrd's code-21 export writes them: quoted trimmed
# text, trimmed numbers, CCYYMMDD dates, T or F.
/usr/bin/python3 - "$work/rows.csv" "$records" <<'PY'
import random, sys
random.seed(7)
words = ['alpha', 'beta', 'gamma', 'delta', 'epsilon', 'zeta', 'eta', 'theta']
with open(sys.argv[1], 'w', newline='') as out:
    for i in range(int(sys.argv[2])):
        name = '%s %d' % (random.choice(words), i)
        amount = '%.2f' % (random.randrange(-10000000, 100000000) / 100)
        date = '%04d%02d%02d' % (random.randrange(1950, 2030), random.randrange(1, 13), random.randrange(1, 29))
        flag = random.choice('TF')
        note = ' '.join(random.choice(words) for _ in range(3))[:30]
        out.write('"%s",%s,%s,%s,"%s"\r\n' % (name, amount, date, flag, note))
PY

# Seconds a command takes, its output discarded.
seconds() {
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

"$qrd" create "$work/T.DBF" NAME:C:20 AMT:N:10:2 BORN:D OK:L NOTE:C:30 >/dev/null
qrd_import=$(seconds "$qrd" import "$work/T.DBF" "$work/rows.csv")
sqlite3 "$work/t.db" 'CREATE TABLE t (name TEXT, amt REAL, born TEXT, ok TEXT, note TEXT)'
sqlite_import=$(seconds sqlite3 "$work/t.db" '.mode csv' '.import '"$work/rows.csv"' t')

qrd_export=$(seconds "$qrd" export "$work/T.DBF" "$work/qrd.csv")
sqlite_export=$(seconds sh -c "sqlite3 -csv '$work/t.db' 'SELECT name, amt, born, ok, note FROM t' > '$work/sqlite.csv'")

rows_qrd=$("$qrd" count "$work/T.DBF")
rows_sqlite=$(sqlite3 "$work/t.db" 'SELECT count(*) FROM t')
echo "records: $records (qrd table $rows_qrd, SQLite table $rows_sqlite)"
printf '%-18s %10s %10s %12s\n' "delimited" "qrd s" "SQLite s" "SQLite/qrd"
printf '%-18s %10.2f %10.2f %12.2f\n' export "$qrd_export" "$sqlite_export" \
  "$(echo "$sqlite_export / $qrd_export" | bc -l)"
printf '%-18s %10.2f %10.2f %12.2f\n' import "$qrd_import" "$sqlite_import" \
  "$(echo "$sqlite_import / $qrd_import" | bc -l)"
