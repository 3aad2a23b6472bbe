#!/bin/sh
# A real window run on a virtual X display: installs a German-English
# dictionary with the dictionary builder into a scratch folder (registry file,
# home and XDG folders of its own), starts the program, types a word into the
# search edit, presses Enter and takes a screenshot. What the window shows is
# read from the state file the program writes when RUREREDADED_STATE_FILE
# names one: the title, the search edit, the row count and the first row.
# A last run starts the tabbed layout ("newservice") and takes a second
# screenshot, named like the first with "_newservice" before ".png".
# Usage: smoke_run.sh BIN_DIR WORK_DIR SCREENSHOT.png [SOURCE [WORD [FIRST_ROW]]]
#   SOURCE     a file in the form of trans-de-en; by default the small one
#              in testdata/ beside this script
#   WORD       the word typed (Haus)
#   FIRST_ROW  the first result row expected; checked only when given
# Needs Xvfb, xdotool and ImageMagick's import: exit status 77 when one is
# missing.
set -eu
bin=$1
work=$2
shot=$3
source=${4:-$(dirname "$0")/testdata/de-en}
word=${5:-Haus}
first_row=${6:-}
title='Valdo-Wörterbuch'
# shellcheck source=../../scripts/xvfb_helpers.sh
. "$(dirname "$0")/../../scripts/xvfb_helpers.sh"

require_tools Xvfb xdotool import
if ! [ -r "$source" ]; then
  echo "skipped: $source is missing"
  exit 77
fi

rm -rf "$work"
fresh_home "$source"
unset QT_QPA_PLATFORM

state_file=$RUREREDADED_STATE_FILE
fail_logs="install.log program.log"
program=""
kill_at_exit=program

"$bin/rure-dictbuild" install --data-dir "$work/dictionaries" --program-dir "$work/program" \
  --share-dir "$work/share" >"$work/install.log" 2>&1 || fail "installing the dictionary"

start_display

# "noinfo": no download of the info picture, which would report the
# missing network in an error box over the window.
"$bin/rureredaded" noinfo >"$work/program.log" 2>&1 &
program=$!
wait_for '[ "$(state shown)" = 1 ]' || fail "the main window was not shown"
[ "$(state title)" = "$title" ] || fail "window title '$(state title)', expected '$title'"
window=$(xdotool search --name "$title" 2>/dev/null | head -n 1) || true
[ -n "$window" ] || fail "no X window named '$title'"

# There is no window manager: give the window the focus before typing.
xdotool windowfocus --sync "$window"
xdotool type --delay 40 "$word"
xdotool key Return
# The full lookup of Enter leaves the word selected in the edit.
wait_for '[ "$(state selected)" = "$word" ] && [ "$(state rows)" -gt 0 ] 2>/dev/null' ||
  fail "no full lookup with result rows for '$word'"
if [ -n "$first_row" ] && [ "$(state first)" != "$first_row" ]; then
  fail "first row '$(state first)', expected '$first_row'"
fi
kill -0 "$program" 2>/dev/null || fail "the program ended"
import -window root "$shot" || fail "taking the screenshot"
echo "window: $(state title); $(state rows) rows for '$word', first: $(state first)"
echo "screenshot: $shot"

# A word-type filter that none of the rows has: "Filter an" (Alt+A), then
# Ctrl+F7 chooses word type 7. The notice "Die gewählte Selektion trifft auf
# keinen der angezeigten Wörterbucheinträge zu." needs two lines; its
# screenshot shows them whole. Enter closes it.
notice_shot="${shot%.png}_notice.png"
xdotool windowfocus --sync "$window"
xdotool key alt+a
sleep 0.5
xdotool key ctrl+F7
sleep 0.7
import -window root "$notice_shot" || fail "taking the screenshot of the notice"
xdotool key Return
sleep 0.3
echo "screenshot of the filter notice: $notice_shot"

# A second start hands over to the running program and ends.
"$bin/rureredaded" >"$work/second.log" 2>&1 &
second=$!
wait_for '! kill -0 $second 2>/dev/null' || fail "a second start did not end"
wait "$second" || fail "a second start ended with status $?"
kill -0 "$program" 2>/dev/null || fail "the program ended at a second start"

# Ending through the menus by keyboard: Alt+H opens "Hilfe", Left moves on
# to "Datei", B is "Programm beenden". The exit notice answers OK to Enter; the window's
# place and size are saved in the registry file.
xdotool windowfocus --sync "$window"
xdotool key alt+h
sleep 0.3
xdotool key Left Left Left
sleep 0.3
xdotool key b
sleep 0.5
xdotool key Return
wait_for '! kill -0 $program 2>/dev/null' || fail "the program did not end through its menu"
wait "$program" || fail "the program ended with status $?"
program=""
grep -q '"PW"=' "$RUREREDADED_REGISTRY" || fail "the window's width was not saved on exit"
echo "ended through the menu; settings saved"

# AUTOSTART: the window waits in the notification area (minimised, as this
# display has none); a second start brings it up.
rm -f "$RUREREDADED_STATE_FILE"
"$bin/rureredaded" AUTOSTART noinfo >"$work/program.log" 2>&1 &
program=$!
wait_for '[ -r "$RUREREDADED_STATE_FILE" ] && [ "$(state shown)" = 0 ]' ||
  fail "AUTOSTART did not wait in the notification area"
sleep 0.3
[ "$(state shown)" = 0 ] || fail "AUTOSTART showed the window"
"$bin/rureredaded" >"$work/second.log" 2>&1 || fail "a second start ended with status $?"
wait_for '[ "$(state shown)" = 1 ]' || fail "a second start did not bring the window up"
echo "AUTOSTART waited; a second start brought the window up"

# The tabbed layout ("newservice"): the language cards, the search edit with
# the two search-language buttons; the same word is looked up there and a
# second screenshot is taken beside the first.
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
program=""
rm -f "$RUREREDADED_STATE_FILE"
tabbed_shot="${shot%.png}_newservice.png"
"$bin/rureredaded" newservice noinfo >"$work/program.log" 2>&1 &
program=$!
wait_for '[ "$(state shown)" = 1 ]' || fail "the tabbed main window was not shown"
window=$(xdotool search --name "$title" 2>/dev/null | head -n 1) || true
[ -n "$window" ] || fail "no X window named '$title' in the tabbed layout"
xdotool windowfocus --sync "$window"
xdotool type --delay 40 "$word"
xdotool key Return
wait_for '[ "$(state selected)" = "$word" ] && [ "$(state rows)" -gt 0 ] 2>/dev/null' ||
  fail "no full lookup with result rows for '$word' in the tabbed layout"
if [ -n "$first_row" ] && [ "$(state first)" != "$first_row" ]; then
  fail "tabbed layout: first row '$(state first)', expected '$first_row'"
fi
import -window root "$tabbed_shot" || fail "taking the tabbed screenshot"
echo "tabbed layout: $(state rows) rows for '$word', first: $(state first)"
echo "screenshot: $tabbed_shot"
