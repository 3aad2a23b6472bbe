#!/bin/sh
# Runs index_bench and prints the NTX index figures and SQLite's side by
# side: build time (ratio of times, aim at most 2), seeks and key-order
# skips per second (ratio of rates, aim above 1 for seeks).
# Usage: run_index_bench.sh [PATH_TO_INDEX_BENCH] [BENCHMARK_OPTIONS...]
# Default binary: build/bin/index_bench below the repository. Sizes come
# from QRD_BENCH_RECORDS and QRD_BENCH_LOOKUPS (see index_bench.cpp).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bench="$here/../build/bin/index_bench"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  bench=$1
  shift
fi
if ! [ -x "$bench" ]; then
  echo "run_index_bench.sh: $bench not found; build the target index_bench first" >&2
  exit 1
fi

out=$(mktemp "${TMPDIR:-/tmp}/index_bench.XXXXXX.json")
trap 'rm -f "$out"' EXIT
status=0
"$bench" --benchmark_out="$out" --benchmark_out_format=json "$@" >&2 || status=$?

/usr/bin/python3 - "$out" <<'PY'
import json
import sys

results = json.load(open(sys.argv[1]))
runs = {}
for run in results['benchmarks']:
    if 'error_message' in run:
        print('%s failed: %s' % (run['name'], run['error_message']))
        continue
    store, workload = run['name'].split('/')[:2]
    runs[(store, workload)] = run

def seconds(run):
    # Real time of one iteration, whatever unit the benchmark reported in.
    scale = {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1.0}[run.get('time_unit', 'ns')]
    return run['real_time'] * scale

# workload, what is shown, its figure of a run (the ratio is qrd's figure
# over SQLite's), aim
rows = (
    ('build', 'seconds', seconds, 'time ratio <= 2'),
    ('seek', 'seeks/s', lambda run: run.get('seeks_per_s'), 'rate ratio > 1'),
    ('skip', 'records/s', lambda run: run.get('records_per_s'), ''),
)
print()
print('%-7s %-10s %15s %15s %11s  %s' % ('work', 'figure', 'qrd', 'SQLite', 'qrd/SQLite', 'aim'))
for workload, label, figure, aim in rows:
    ours = runs.get(('qrd', workload))
    theirs = runs.get(('sqlite', workload))
    ours = figure(ours) if ours else None
    theirs = figure(theirs) if theirs else None
    ratio = '%.2f' % (ours / theirs) if ours and theirs else '-'
    pattern = '{:,.3f}' if workload == 'build' else '{:,.0f}'
    show = lambda value: pattern.format(value) if value else '-'
    print('%-7s %-10s %15s %15s %11s  %s' % (workload, label, show(ours), show(theirs), ratio, aim))
PY
exit $status
