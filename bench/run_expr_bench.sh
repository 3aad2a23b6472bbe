#!/bin/sh
# Runs expr_bench and prints records per second of the expression language
# and of SQLite expressions side by side, with the ratio.
# Usage: run_expr_bench.sh [PATH_TO_EXPR_BENCH] [BENCHMARK_OPTIONS...]
# Default binary: build/bin/expr_bench below the repository. The size comes
# from QRD_BENCH_RECORDS (see expr_bench.cpp).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bench="$here/../build/bin/expr_bench"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  bench=$1
  shift
fi
if ! [ -x "$bench" ]; then
  echo "run_expr_bench.sh: $bench not found; build the target expr_bench first" >&2
  exit 1
fi

out=$(mktemp "${TMPDIR:-/tmp}/expr_bench.XXXXXX.json")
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
rates = {}
for run in results['benchmarks']:
    if 'error_message' in run:
        print('%s failed: %s' % (run['name'], run['error_message']))
        continue
    if run.get('run_type') != 'iteration':
        continue
    store, workload = run['name'].split('/')[:2]
    rate = run.get('records_per_s')
    if rate and rate > (rates.get((store, workload)) or 0):
        rates[(store, workload)] = rate

show = lambda rate: '{:,.0f}'.format(rate) if rate else '-'
print()
print('fastest of the interleaved runs of each store')
print('%-11s %15s %15s %11s' % ('expression', 'qrd rec/s', 'SQLite rec/s', 'qrd/SQLite'))
for workload in ('predicate', 'key'):
    ours = rates.get(('qrd', workload))
    theirs = rates.get(('sqlite', workload))
    ratio = '%.2f' % (ours / theirs) if ours and theirs else '-'
    print('%-11s %15s %15s %11s' % (workload, show(ours), show(theirs), ratio))
PY
exit $status
