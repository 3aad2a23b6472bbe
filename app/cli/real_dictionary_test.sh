#!/bin/sh
# Looks up well-known words in the real German-English dictionary of the
# Debian package trans-de-en and compares the rows with what the dictionary
# holds for them. The dictionary is built into WORKDIR with a registry file of
# its own; later runs keep it while neither its source nor the builder changed.
# Usage: real_dictionary_test.sh RUREREDADED RURE_DICTBUILD WORKDIR
# Exit status 77 (skipped) when the package is not installed.
set -eu
program=$1
dictbuild=$2
work=$3
source=/usr/share/trans/de-en

if ! [ -r "$source" ]; then
  echo "skipped: $source is missing (Debian package trans-de-en)"
  exit 77
fi

# Only this dictionary: a share folder that holds nothing else.
mkdir -p "$work/share/trans"
ln -sfn "$source" "$work/share/trans/de-en"
export RUREREDADED_REGISTRY="$work/registry.reg"
rm -f "$RUREREDADED_REGISTRY"
# A builder newer than the table builds it again; else a table whose source
# has not changed is kept.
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

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Each case: what to check (first: the first row; row: any row; count: the
# hit-count line, an extended regular expression), the expected text, then
# the program's arguments. Fields are separated by tabs.
while IFS='	' read -r check expected args; do
  case "$check" in ''|'#'*) continue ;; esac
  # The arguments are words separated by blanks; "_" stands for a blank
  # inside a word.
  set -f
  set -- $args
  set +f
  count=$#
  while [ "$count" -gt 0 ]; do
    word=$(printf '%s' "$1" | tr _ ' ')
    shift
    set -- "$@" "$word"
    count=$((count - 1))
  done
  # The "x" keeps the output's last line when it is empty.
  output=$("$program" "$@" 2>/dev/null; echo x)
  output=${output%x}
  case "$check" in
    first)
      got=$(printf '%s' "$output" | head -n 1)
      [ "$got" = "$expected" ] || fail "$args: first row '$got', expected '$expected'"
      ;;
    row)
      printf '%s' "$output" | grep -qxF -- "$expected" ||
        fail "$args: no row '$expected' among:
$output"
      ;;
    count)
      got=$(printf '%s' "$output" | tail -n 1)
      printf '%s\n' "$got" | grep -qxE -- "$expected" ||
        fail "$args: hit-count line '$got' does not match '$expected'"
      ;;
    *)
      fail "unknown check '$check'"
      ;;
  esac
done <<'CASES'
first	Haus (n)|home, house|Substantiv	--lookup Haus
count	200 Treffer in [0-9]+ Zeilen	--lookup Haus
first	Haus (n)|home, house|Substantiv	--lookup Hausx
first	Haus (n)|home, house|Substantiv	--lookup das_Haus
first	(regelmäßig) gehen (in; nach; zu)|to resort (to)|Verb	--lookup gehen
row	gehen|to go (went; gone), to leave (left; left)|Verb	--lookup gehen
first	schön|fine, nice, rosy|keine Zuordnung	--lookup schön
row	schön|beautiful, goodly, lovely|Adjektiv	--lookup SCHÖN
first	schön|beautiful, goodly, lovely|Adjektiv	--lookup schön --filter 3
first	schön|fine, nice, rosy|keine Zuordnung	--lookup schön --auto
count	^$	--lookup schön --auto
row	Straße (f) /Str./ (in der Stadt)|street /St/|Substantiv	--lookup Straße
row	Straße (f) /Str./ (in der Stadt)|street /St/|Substantiv	--lookup strasse
row	Hund (m) [zool.]|dawg (used to represent American speech), dog|Substantiv	--lookup der_Hund
first	house|Familie (f), Geschlecht (n), Haus (n), House (f) [mus.], House-Musik (f)|Substantiv	--lookup house --side 2
row	to go (went; gone)|funktionieren, gehen|Verb	--lookup to_go --side 2
first	home|Heim…, Inlands…, Haus (n), Heim (n), Stift (n), Zuhause (n), heimwärts	--reverse Haus_(n)
row	house|Familie (f), Geschlecht (n), Haus (n), House (f) [mus.], House-Musik (f)	--reverse Haus_(n)
CASES

if [ "$failures" -gt 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all checks passed"
