#!/bin/sh
# The trainer take-over in a real window on a virtual X display: installs a
# German-English dictionary and a trainer directory with one collection
# (rure-collection) into a scratch folder, starts the tabbed layout, looks a
# word up, selects the first row, presses the take-over button (Alt+T),
# takes a screenshot of the choice dialog, chooses the collection and its
# lesson by keyboard and checks the card the collection then holds.
# Usage: take_over_smoke_run.sh BIN_DIR WORK_DIR SCREENSHOT.png [SOURCE]
#   SOURCE  a file in the form of trans-de-en; by default the small one of
#           the window's smoke run
# Needs Xvfb, xdotool and ImageMagick's import: exit status 77 when one is
# missing.
set -eu
bin=$1
work=$2
shot=$3
source=${4:-$(dirname "$0")/../gui/testdata/de-en}
title='Valdo-Wörterbuch'
# shellcheck source=../../scripts/xvfb_helpers.sh
. "$(dirname "$0")/../../scripts/xvfb_helpers.sh"

require_tools Xvfb xdotool import

rm -rf "$work"
fresh_home "$source"
unset QT_QPA_PLATFORM

state_file=$RUREREDADED_STATE_FILE
fail_logs="install.log collection.log program.log"
program=""
kill_at_exit=program

"$bin/rure-dictbuild" install --data-dir "$work/dictionaries" --program-dir "$work/program" \
  --share-dir "$work/share" >"$work/install.log" 2>&1 || fail "installing the dictionary"
{
  "$bin/rure-collection" init "$work/trainer" &&
    "$bin/rure-collection" create REISE --language Englisch --group Urlaub --title "Reisewortschatz" &&
    "$bin/rure-collection" add-lesson REISE "Unterkunft" &&
    "$bin/rure-collection" add-lesson REISE "Am Strand"
} >"$work/collection.log" 2>&1 || fail "making the collection"

start_display

"$bin/rureredaded" newservice noinfo >"$work/program.log" 2>&1 &
program=$!
wait_for '[ "$(state shown)" = 1 ]' || fail "the main window was not shown"
window=$(xdotool search --name "$title" 2>/dev/null | head -n 1) || true
[ -n "$window" ] || fail "no X window named '$title'"
xdotool windowfocus --sync "$window"
xdotool type --delay 40 Haus
xdotool key Return
wait_for '[ "$(state rows)" -gt 0 ] 2>/dev/null' || fail "no result rows for Haus"
# The list follows the edit: Tab moves into it, Home selects the first row.
xdotool key Tab Home
sleep 0.3
xdotool key alt+t
dialog=""
wait_for 'dialog=$(xdotool search --name "Übernehmen von Wörterbucheinträgen" 2>/dev/null | head -n 1); [ -n "$dialog" ]' ||
  fail "the choice dialog did not open"
# In the tree: the language, its group, the collection.
xdotool windowfocus --sync "$dialog"
xdotool key Down Right Down
sleep 0.5
import -window root "$shot" || fail "taking the screenshot"
# The lesson list shows "Unterkunft" selected; Enter is OK.
xdotool key Return
wait_for '[ -z "$(xdotool search --name "Übernehmen von Wörterbucheinträgen" 2>/dev/null)" ]' ||
  fail "the choice dialog did not close"
cards=$("$bin/rure-collection" cards REISE) || fail "reading the cards"
echo "card: $cards"
case "$cards" in
  "1	1	1	"*"	"*"	Haus"*) ;;
  *) fail "expected card 1 in lesson 1 for Haus, got '$cards'" ;;
esac
echo "screenshot: $shot"
