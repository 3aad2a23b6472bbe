#!/bin/sh
# Speaks words of the real German-English dictionary (Debian package
# trans-de-en) from the terminal into WAVE files: the dictionary and its
# sound tables are built into WORKDIR with a registry file of their own and
# kept while neither the builders nor the source changed.
# Usage: real_sound_test.sh RUREREDADED RURE_DICTBUILD RURE_SOUNDBUILD WORKDIR
# Exit status 77 (skipped) when the package or sox is not installed.
set -eu
program=$1
dictbuild=$2
soundbuild=$3
work=$4
source=/usr/share/trans/de-en

if ! [ -r "$source" ]; then
  echo "skipped: $source is missing (Debian package trans-de-en)"
  exit 77
fi
if ! command -v sox >/dev/null; then
  echo "skipped: sox is not installed"
  exit 77
fi

mkdir -p "$work/share/trans"
ln -sfn "$source" "$work/share/trans/de-en"
export RUREREDADED_REGISTRY="$work/registry.reg"
rm -f "$RUREREDADED_REGISTRY"
force=""
stamp="$work/dictionaries/Englisch/DEUENG.built"
if [ -e "$stamp" ] && [ "$dictbuild" -nt "$stamp" ]; then
  force=--force
fi
if ! "$dictbuild" install --data-dir "$work/dictionaries" --program-dir "$work" \
    --share-dir "$work/share" $force >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  exit 1
fi
force=""
stamp="$work/dictionaries/Englisch/SOUND.built"
if [ -e "$stamp" ] && [ "$soundbuild" -nt "$stamp" ]; then
  force=--force
fi
if ! "$soundbuild" install $force >"$work/sound.log" 2>&1; then
  cat "$work/sound.log"
  exit 1
fi

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# speak EXPECTED_NUMBERS TEXT ARGS...: speaks TEXT into a WAVE file and checks
# that EXPECTED_NUMBERS distinct recordings played and the file holds
# audible sound of plausible length (0.2 s per recording up to 2.5 s).
speak() {
  expected=$1
  text=$2
  shift 2
  out="$work/speech.wav"
  rm -f "$out"
  if ! numbers=$("$program" --speak "$text" --section Englisch --no-live \
                   --audio-out "$out" "$@" 2>"$work/speak.err"); then
    fail "--speak '$text' $*: exit status $? ($(cat "$work/speak.err"))"
    return
  fi
  got=$(printf '%s\n' "$numbers" | grep -c '^[1-9][0-9]*$' || true)
  distinct=$(printf '%s\n' "$numbers" | sort -u | grep -c . || true)
  if [ "$got" -ne "$expected" ] || [ "$distinct" -ne "$expected" ]; then
    fail "--speak '$text' $*: expected $expected recordings, got: $numbers"
    return
  fi
  seconds=$(sox "$out" -n stat 2>&1 | awk '/^Length/ {print $3}')
  peak=$(sox "$out" -n stat 2>&1 | awk '/^Maximum amplitude/ {print $3}')
  if ! awk -v s="$seconds" -v n="$expected" -v p="$peak" \
      'BEGIN { exit !(s >= 0.2 * n && s <= 2.5 * n && p >= 0.05) }'; then
    fail "--speak '$text' $*: $seconds s, peak $peak"
  fi
}

speak 1 "house"
speak 1 "Haus" --side 1
speak 2 "to go, to walk"
speak 2 "gehen; laufen" --side 1
speak 2 "to go, to walk" --word-type 1
# A text without a recording plays nothing and says so by its status.
if "$program" --speak "xqzzv" --section Englisch --no-live --audio-out "$work/none.wav" \
    >/dev/null 2>&1; then
  fail "--speak xqzzv: expected status 1"
fi

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "all speech checks passed"
