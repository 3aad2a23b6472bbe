#!/bin/sh
# Runs table_bench and prints records per second of the table engine and of
# SQLite side by side, with the ratio.
# Usage: run_table_bench.sh [PATH_TO_TABLE_BENCH] [BENCHMARK_OPTIONS...]
# Default binary: build/bin/table_bench below the repository. Sizes come from
# QRD_BENCH_RECORDS and QRD_BENCH_LOOKUPS (see table_bench.cpp).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bench="$here/../build/bin/table_bench"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  bench=$1
  shift
fi
if ! [ -x "$bench" ]; then
  echo "run_table_bench.sh: $bench not found; build the target table_bench first" >&2
  exit 1
fi

out=$(mktemp "${TMPDIR:-/tmp}/table_bench.XXXXXX.json")
trap 'rm -f "$out"' EXIT
"$bench" --benchmark_out="$out" --benchmark_out_format=json "$@" >&2

/usr/bin/python3 - "$out" <<'PY'
import json
import sys

results = json.load(open(sys.argv[1]))
rates = {}
for run in results['benchmarks']:
    if 'error_message' in run:
        print('%s failed: %s' % (run['name'], run['error_message']))
        continue
    store, workload = run['name'].split('/')[:2]
    rates[(store, workload)] = run.get('records_per_s')

print()
print('%-17s %15s %15s %11s' % ('workload', 'qrd rec/s', 'SQLite rec/s', 'qrd/SQLite'))
for workload in ('append', 'sequential', 'random', 'sequential-shared', 'random-shared'):
    ours = rates.get(('qrd', workload))
    theirs = rates.get(('sqlite', workload.replace('-shared', '')))
    ratio = '%.2f' % (ours / theirs) if ours and theirs else '-'
    show = lambda rate: '{:,.0f}'.format(rate) if rate else '-'
    print('%-17s %15s %15s %11s' % (workload, show(ours), show(theirs), ratio))
PY
