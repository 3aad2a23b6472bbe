#!/bin/sh
# Lookups in the German-English dictionary next to what other dictionaries
# do with the same words:
#   - lookup_bench: full lookups (StartLookup) in the table built from the
#     Debian package trans-de-en, timed one by one inside the process;
#   - the whole command "rureredaded --lookup WORD";
#   - "grep -i '^WORD'" over the package's text file (a text-file dictionary);
#   - "dict WORD" against a dictd serving Debian's FreeDict German-English,
#     started here on a free loopback port and stopped at the end.
# The words: 10,000 German headwords drawn from the text file and 1,000
# made-up words that it does not hold (fixed seed). The commands run for an
# evenly spread sample of the headwords (hits) and of the made-up words
# (misses), QRD_BENCH_COMMAND_WORDS of each (default 300; 0 for all), since
# each of them starts a process; the three commands take turns word by word. Reported as
# p50/p99 per command and as the ratio of our time over dict's and grep's
# for hits and misses apart. Also reported: the time to build the dictionary
# and its size on disk.
# Usage: run_lookup_bench.sh [BUILD_DIR]   (default: build/ of the repository;
#        it needs the targets lookup_bench, rureredaded and rure-dictbuild,
#        best in a RelWithDebInfo or Release build)
# Needs the packages trans-de-en, dict-freedict-deu-eng, dict and dictd.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
source=/usr/share/trans/de-en
freedict=/usr/share/dictd/freedict-deu-eng

for tool in "$build/bin/lookup_bench" "$build/bin/rureredaded" "$build/bin/rure-dictbuild"; do
  if ! [ -x "$tool" ]; then
    echo "run_lookup_bench.sh: $tool not found; build it first" >&2
    exit 1
  fi
done
for file in "$source" "$freedict.index" "$freedict.dict.dz"; do
  if ! [ -r "$file" ]; then
    echo "run_lookup_bench.sh: $file is missing (packages trans-de-en, dict-freedict-deu-eng)" >&2
    exit 1
  fi
done
for tool in dict dictd; do
  if ! command -v "$tool" >/dev/null && ! [ -x "/usr/sbin/$tool" ]; then
    echo "run_lookup_bench.sh: $tool is missing (packages dict, dictd)" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/lookup_bench.XXXXXX")
dictd_pid=""
cleanup() {
  if [ -n "$dictd_pid" ]; then
    kill "$dictd_pid" 2>/dev/null || true
    wait "$dictd_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The dictionary, built alone into the work directory.
mkdir -p "$work/share/trans"
ln -s "$source" "$work/share/trans/de-en"
export RUREREDADED_REGISTRY="$work/registry.reg"
echo "building the German-English dictionary ..." >&2
start=$(date +%s.%N)
"$build/bin/rure-dictbuild" install --data-dir "$work/dictionaries" --program-dir "$work" \
  --share-dir "$work/share" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
stop=$(date +%s.%N)
table_dir="$work/dictionaries/Englisch"

# dictd with FreeDict German-English, on loopback only.
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/dictd.conf" <<CONF
access { allow 127.0.0.1 }
database fd-deu-eng {
  data  $freedict.dict.dz
  index $freedict.index
}
CONF
chmod a+rx "$work"
chmod a+r "$work/dictd.conf"
dictd_program=$(command -v dictd || echo /usr/sbin/dictd)
"$dictd_program" -c "$work/dictd.conf" --listen-to 127.0.0.1 -p "$port" -d nodetach \
  >"$work/dictd.log" 2>&1 &
dictd_pid=$!

/usr/bin/python3 - "$build" "$work" "$source" "$port" "$start" "$stop" \
  "${QRD_BENCH_COMMAND_WORDS:-300}" <<'PY'
import json
import os
import random
import re
import socket
import subprocess
import sys
import time

build, work, source, port, start, stop, command_words = sys.argv[1:]
port, command_words = int(port), int(command_words)
table_dir = os.path.join(work, 'dictionaries', 'Englisch')

# The words: the first German alternative of random lines, marks removed.
lines = [l for l in open(source, encoding='utf-8') if ' :: ' in l and not l.startswith('#')]
rng = random.Random(20261212)
def headword(line):
    first = line.split(' :: ', 1)[0].split(' | ')[0].split('; ')[0]
    first = re.sub(r'\{[^}]*\}|\[[^]]*\]|\([^)]*\)|<[^>]*>', ' ', first)
    return ' '.join(first.split())
words = []
while len(words) < 10000:
    word = headword(rng.choice(lines))
    # Brackets left open by a note that spans alternatives ("(Ort") are
    # not words anyone types.
    if re.search(r'\w', word) and not re.search(r'[][(){}<>]', word):
        words.append(word)
text = '\n'.join(lines).lower()
misses = []
letters = 'bcdfghjklmnpqrstvwxz'
while len(misses) < 1000:
    word = rng.choice('QXZ') + ''.join(rng.choice(letters) for _ in range(rng.randint(5, 9)))
    if word.lower() not in text:
        misses.append(word)
with open(os.path.join(work, 'words.txt'), 'w', encoding='utf-8') as f:
    f.write('\n'.join(words) + '\n')
with open(os.path.join(work, 'misses.txt'), 'w', encoding='utf-8') as f:
    f.write('\n'.join(misses) + '\n')

print('timing %d full lookups in process ...' % (len(words) + len(misses)), file=sys.stderr)
ours = json.loads(subprocess.run(
    [os.path.join(build, 'bin', 'lookup_bench'), os.path.join(work, 'words.txt'),
     os.path.join(work, 'misses.txt')], check=True, capture_output=True, text=True).stdout)

def spread(items, count):
    """An evenly spread sample of count items (all of them for 0)."""
    if count <= 0 or count >= len(items):
        return list(items)
    step = len(items) / count
    return [items[int(i * step)] for i in range(count)]

# The commands run for hits (headwords) and misses (made-up words) apart:
# a miss is where a text-file search reads everything.
hit_sample = spread(words, command_words)
miss_sample = spread(misses, command_words)

def percentile(values, fraction):
    values = sorted(values)
    rank = max(1, min(len(values), int(fraction * len(values) + 0.999999)))
    return values[rank - 1]

def summary(times):
    return {'count': len(times), 'p50_us': percentile(times, 0.5),
            'p99_us': percentile(times, 0.99)}

def run_timed(command):
    begin = time.perf_counter()
    # The output is read through a pipe, as a user of the command would.
    subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - begin) * 1e6

def basic_regex(word):
    return re.sub(r'([.\[\]\\*^$])', r'\\\1', word)

for _ in range(100):
    try:
        socket.create_connection(('127.0.0.1', port), timeout=0.1).close()
        break
    except OSError:
        time.sleep(0.05)

commands = {
    'rureredaded': lambda w: [os.path.join(build, 'bin', 'rureredaded'), '--lookup', w],
    'grep': lambda w: ['grep', '-i', '-e', '^' + basic_regex(w), source],
    'dict': lambda w: ['dict', '-h', '127.0.0.1', '-p', str(port), '-d', 'fd-deu-eng', w],
}
# The three commands take turns word by word, so that a change in the
# machine's load falls on all of them alike.
timed = {}
for kind, sample in (('hit', hit_sample), ('miss', miss_sample)):
    plural = 'misses' if kind == 'miss' else 'hits'
    print('timing %d words (%s) with %s ...' % (len(sample), plural, ', '.join(commands)),
          file=sys.stderr)
    times = {name: [] for name in commands}
    for word in sample:
        for name, make in commands.items():
            times[name].append(run_timed(make(word)))
    for name in commands:
        timed[(name, kind)] = summary(times[name])
grep = timed[('grep', 'hit')]
dict_ = timed[('dict', 'hit')]

sizes = {name: os.path.getsize(os.path.join(table_dir, name)) for name in os.listdir(table_dir)
         if name.upper().endswith(('.DBF', '.NTX'))}
mb = lambda n: n / 1e6
print()
print('dictionary build: %.1f s, %d records; on disk %.1f MB (%s)' % (
    float(stop) - float(start), ours['records'], mb(sum(sizes.values())),
    ', '.join('%s %.1f MB' % (name, mb(size)) for name, size in sorted(sizes.items()))))
print()
print('%-34s %7s %10s %10s' % ('per lookup', 'count', 'p50 ms', 'p99 ms'))
rows = [('StartLookup, words', ours['words']), ('StartLookup, misses', ours['misses']),
        ('StartLookup, all', ours['all'])]
for kind in ('hit', 'miss'):
    rows += [('rureredaded --lookup, %s' % kind, timed[('rureredaded', kind)]),
             ('grep -i over the text file, %s' % kind, timed[('grep', kind)]),
             ('dict + dictd (FreeDict), %s' % kind, timed[('dict', kind)])]
for name, row in rows:
    print('%-34s %7d %10.3f %10.3f' % (name, row['count'], row['p50_us'] / 1000,
                                       row['p99_us'] / 1000))
print()
base = ours['all']
print('grep / StartLookup:             p50 %6.0fx   p99 %6.0fx   (aim: p50 at least 20x)' % (
    grep['p50_us'] / base['p50_us'], grep['p99_us'] / base['p99_us']))
print('dict / StartLookup:             p50 %6.0fx   p99 %6.0fx' % (
    dict_['p50_us'] / base['p50_us'], dict_['p99_us'] / base['p99_us']))
print('whole command, rureredaded time over the other\'s (below 1.0: we are faster):')
for kind in ('hit', 'miss'):
    ours_command = timed[('rureredaded', kind)]
    for other in ('dict', 'grep'):
        theirs = timed[(other, kind)]
        print('  rureredaded / %-5s %-4s      p50 %6.2f    p99 %6.2f' % (
            other, kind, ours_command['p50_us'] / theirs['p50_us'],
            ours_command['p99_us'] / theirs['p99_us']))
print('rows found: %d; lookups without rows: %d' % (ours['rows_found'],
                                                   ours['lookups_without_rows']))
PY
