#!/bin/sh
# A real window run: builds the German-English dictionary of trans-de-en into
# a scratch folder with a registry file of its own, looks a word up from the
# terminal, then starts the program on a virtual X display, types the word,
# presses Enter and takes a screenshot.
# Usage: smoke_run.sh BUILD_DIR SCREENSHOT.png [WORD]
# Needs Xvfb, xdotool and ImageMagick's import. Exit status 77 when
# something it needs is missing.
set -eu
build=$1
shot=$2
word=${3:-Haus}
source=/usr/share/trans/de-en

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is missing"
    exit 77
  fi
done
if ! [ -r "$source" ]; then
  echo "skipped: $source is missing (Debian package trans-de-en)"
  exit 77
fi

work=$(mktemp -d)
xvfb=""
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/share/trans"
ln -s "$source" "$work/share/trans/de-en"
export RUREREDADED_REGISTRY="$work/registry.reg"
"$build/bin/rure-dictbuild" install --data-dir "$work/dictionaries" --program-dir "$work" \
  --share-dir "$work/share" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

# Lookup options answer on the terminal without a window.
if ! "$build/bin/rureredaded" --lookup "$word" >"$work/lookup.txt" 2>&1; then
  echo "FAIL: rureredaded --lookup $word"
  cat "$work/lookup.txt"
  exit 1
fi
echo "terminal lookup: $(head -n 1 "$work/lookup.txt")"

# A display number of our own.
display=$((100 + $$ % 400))
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=":$display"
for _ in $(seq 50); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done

"$build/bin/rureredaded" >"$work/program.log" 2>&1 &
program=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name 'Valdo-W' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "FAIL: the main window did not appear"
  cat "$work/program.log"
  exit 1
fi

# There is no window manager: give the window the focus before typing.
xdotool windowfocus --sync "$window"
xdotool type --delay 60 "$word"
xdotool key Return
sleep 1
import -window root "$shot"
if ! kill -0 "$program" 2>/dev/null; then
  echo "FAIL: the program ended"
  cat "$work/program.log"
  exit 1
fi
echo "screenshot: $shot"
