#!/bin/sh
# Runs query_bench and prints the query figures and SQLite's side by side:
# records of the table per second for range conditions answered as queries
# (1 %, 10 % and 50 % selected) and for a condition walked record by record;
# the ratio is qrd's rate over SQLite's (aim: at least 1 on every row).
# Usage: run_query_bench.sh [PATH_TO_INDEX_BENCH] [BENCHMARK_OPTIONS...]
# Default binary: build/bin/query_bench below the repository. The size
# comes from QRD_BENCH_RECORDS (see query_bench.cpp).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bench="$here/../build/bin/query_bench"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  bench=$1
  shift
fi
if ! [ -x "$bench" ]; then
  echo "run_query_bench.sh: $bench not found; build the target query_bench first" >&2
  exit 1
fi

out=$(mktemp "${TMPDIR:-/tmp}/query_bench.XXXXXX.json")
trap 'rm -f "$out"' EXIT
status=0
# Each store runs five times, the runs of all workloads shuffled together, and
# each rate is the store's fastest run: a burst of load from other processes
# then slows single runs of either store, not the ratio.
"$bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@" >&2 || status=$?

/usr/bin/python3 - "$out" <<'PY'
import json
import sys

results = json.load(open(sys.argv[1]))
runs = {}
for run in results['benchmarks']:
    if 'error_message' in run:
        print('%s failed: %s' % (run['name'], run['error_message']))
        continue
    if run.get('run_type') != 'iteration':
        continue
    parts = run['name'].split('/')
    workload = parts[1] + ('/' + parts[2] if parts[1] == 'range' else '')
    best = runs.get((parts[0], workload))
    if not best or run.get('records_per_s', 0) > best.get('records_per_s', 0):
        runs[(parts[0], workload)] = run

rows = (('range/1', '1 % range'), ('range/10', '10 % range'), ('range/50', '50 % range'),
        ('filter', 'filter walk'))
print()
print('fastest of the interleaved runs of each store')
print('%-12s %15s %15s %11s' % ('work', 'qrd rec/s', 'SQLite rec/s', 'qrd/SQLite'))
for key, label in rows:
    ours = next((r for (store, w), r in runs.items() if store == 'qrd' and w == key), None)
    theirs = next((r for (store, w), r in runs.items() if store == 'sqlite' and w == key), None)
    a = ours.get('records_per_s') if ours else None
    b = theirs.get('records_per_s') if theirs else None
    ratio = '%.2f' % (a / b) if a and b else '-'
    show = lambda v: '{:,.0f}'.format(v) if v else '-'
    print('%-12s %15s %15s %11s' % (label, show(a), show(b), ratio))
PY
exit $status
