#!/bin/sh
# The hotkeys on a virtual X display, against a real program of another
# maker: a Tk window (Debian's python3-tk) shows a selected German word;
# Ctrl+1 pressed there (xdotool) must bring the dictionary up with that
# word looked up in language 1, which is read from the state file the
# program writes when RUREREDADED_STATE_FILE names one. Then: a selection
# over two lines is looked up with the line break removed, Ctrl+2 looks up
# in language 2, Ctrl+W hides and shows the window, "rureredaded --capture"
# and "--show" reach the running program, and the tray menu's hotkey entry
# chosen twice leaves all three hotkeys grabbed (with trayer as the tray,
# found with xwininfo; that part is skipped without them).
# Screenshots: the options dialog, and the window after the capture.
# Usage: capture_run.sh BIN_DIR WORK_DIR OPTIONS_SHOT.png CAPTURE_SHOT.png SOURCE
#   SOURCE  a dictionary in the form of trans-de-en that has "Haus",
#           "Haustür" and "house"
# Needs Xvfb, xdotool, ImageMagick's import and python3 with tkinter: exit
# status 77 when one is missing.
set -eu
bin=$1
work=$2
options_shot=$3
capture_shot=$4
source=$5
here=$(dirname "$0")
title='Valdo-Wörterbuch'
python=/usr/bin/python3
# shellcheck source=../../scripts/xvfb_helpers.sh
. "$here/../../scripts/xvfb_helpers.sh"

require_tools Xvfb xdotool import
if ! "$python" -c 'import tkinter' >/dev/null 2>&1; then
  echo "skipped: python3-tk is missing"
  exit 77
fi

rm -rf "$work"
fresh_home "$source"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

state_file=$RUREREDADED_STATE_FILE
fail_logs="install.log program.log other.log"
tray=""
program=""
other=""
kill_at_exit="other program tray"

# The other program with TEXT selected and the keyboard focus.
start_other() {
  if [ -n "$other" ]; then kill "$other" 2>/dev/null || true; wait "$other" 2>/dev/null || true; fi
  "$python" "$here/testdata/selection_window.py" Auswahl "$1" >"$work/other.log" 2>&1 &
  other=$!
  wait_for 'xdotool search --name "^Auswahl$" >/dev/null 2>&1' || fail "the Tk window did not come up"
  other_window=$(xdotool search --name "^Auswahl$" | head -n 1)
  xdotool windowfocus --sync "$other_window"
  sleep 0.3
}

# Ctrl+1 or Ctrl+2 over the other program; waits for the lookup of WORD.
capture() {
  expected=$2
  rm -f "$RUREREDADED_STATE_FILE"
  xdotool key "$1"
  wait_for '[ "$(state edit)" = "$expected" ] && [ "$(state shown)" = 1 ] && [ "$(state rows)" -gt 0 ] 2>/dev/null' ||
    fail "$1 did not look up '$expected'"
}

"$bin/rure-dictbuild" install --data-dir "$work/dictionaries" --program-dir "$work/program" \
  --share-dir "$work/share" >"$work/install.log" 2>&1 || fail "installing the dictionary"

start_display
if command -v trayer >/dev/null 2>&1 && command -v xwininfo >/dev/null 2>&1; then
  trayer --edge bottom --align right --widthtype pixel --width 60 --height 24 \
    >"$work/trayer.log" 2>&1 &
  tray=$!
  sleep 0.5
fi

# "noinfo": no info picture download, whose notice could cover the window.
"$bin/rureredaded" noinfo >"$work/program.log" 2>&1 &
program=$!
wait_for '[ "$(state shown)" = 1 ]' || fail "the main window was not shown"
[ "$(state hotkeys)" = 111 ] || fail "hotkeys '$(state hotkeys)' at start, expected all three grabbed"
window=$(xdotool search --name "$title" 2>/dev/null | head -n 1) || true
[ -n "$window" ] || fail "no X window named '$title'"

# The options dialog through the menu Extras (Alt+X), "Optionen" (O); the
# shortcuts let go while it is open; Escape cancels it.
xdotool windowfocus --sync "$window"
xdotool key alt+x
sleep 0.3
xdotool key o
wait_for 'xdotool search --name "^Optionen$" >/dev/null 2>&1' || fail "the options dialog did not open"
sleep 0.5
import -window root "$options_shot" || fail "taking the options screenshot"
echo "screenshot: $options_shot"
xdotool key Escape
wait_for '! xdotool search --onlyvisible --name "^Optionen$" >/dev/null 2>&1' ||
  fail "the options dialog did not close"

# Ctrl+1 over a word selected in the other program.
start_other Haus
capture ctrl+1 Haus
[ "$(state side)" = 1 ] || fail "search side '$(state side)' after Ctrl+1, expected 1"
echo "Ctrl+1: '$(state edit)' looked up in language 1, first row: $(state first)"
sleep 0.3
import -window root "$capture_shot" || fail "taking the capture screenshot"
echo "screenshot: $capture_shot"

# A selection over two lines: one word without the line break.
start_other "$(printf 'Haus\ntür')"
capture ctrl+1 "Haustür"
echo "two lines: '$(state edit)', first row: $(state first)"

# Ctrl+2: the foreign language.
start_other house
capture ctrl+2 house
[ "$(state side)" = 2 ] || fail "search side '$(state side)' after Ctrl+2, expected 2"
echo "Ctrl+2: '$(state edit)' looked up in language 2, first row: $(state first)"

# Ctrl+W while the dictionary is in front hides it; again shows it.
window=$(xdotool search --onlyvisible --name "$title" | head -n 1)
xdotool windowfocus --sync "$window"
sleep 0.2
xdotool key ctrl+w
wait_for '[ "$(state shown)" = 0 ]' || fail "Ctrl+W did not hide the window"
xdotool key ctrl+w
wait_for '[ "$(state shown)" = 1 ]' || fail "Ctrl+W did not show the window again"
echo "Ctrl+W hid and showed the window"

# The same through the command line, as a desktop's own shortcut would.
start_other Tür
rm -f "$RUREREDADED_STATE_FILE"
"$bin/rureredaded" --capture 1 >"$work/call.log" 2>&1 || fail "--capture 1 ended with status $?"
wait_for '[ "$(state edit)" = "Tür" ] && [ "$(state rows)" -gt 0 ] 2>/dev/null' ||
  fail "rureredaded --capture 1 did not look up 'Tür'"
echo "--capture 1: '$(state edit)' looked up"

# The tray menu's hotkey entry twice: hidden to the tray, the entry is
# chosen by keyboard in the tray icon's menu.
if [ -n "$tray" ]; then
  window=$(xdotool search --onlyvisible --name "$title" | head -n 1)
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+w
  wait_for '[ "$(state shown)" = 0 ]' || fail "Ctrl+W did not hide the window to the tray"
  [ "$(state tray)" = 1 ] || fail "no tray icon"
  # The tray icon is the program's 22x22 window inside the tray.
  icon=$(xwininfo -root -tree | grep '"Valdo WB": ("rureredaded"' | grep -v ' 1x1+' |
    awk '{print $NF}' | head -n 1)
  [ -n "$icon" ] || fail "no tray icon window"
  icon_x=$(echo "$icon" | cut -d+ -f2)
  icon_y=$(echo "$icon" | cut -d+ -f3)
  # Its menu: "Nachschlagen", the hotkey entry, "Beenden".
  toggle() {
    xdotool mousemove $((icon_x + 8)) $((icon_y + 8)) click 3
    sleep 0.5
    xdotool key Down Down Return
  }
  toggle
  wait_for '[ "$(state hotkeys)" = 000 ]' || fail "the tray entry did not deactivate the hotkeys"
  [ "$(state trayhotkey)" = "&Hotkeys aktivieren" ] || fail "tray entry '$(state trayhotkey)'"
  toggle
  wait_for '[ "$(state hotkeys)" = 111 ]' || fail "the tray entry twice did not leave the hotkeys grabbed"
  [ "$(state trayhotkey)" = "&Hotkeys deaktivieren" ] || fail "tray entry '$(state trayhotkey)'"
  echo "tray entry twice: hotkeys grabbed, entry '$(state trayhotkey)'"
  "$bin/rureredaded" --show >"$work/call.log" 2>&1 || fail "--show ended with status $?"
  wait_for '[ "$(state shown)" = 1 ]' || fail "rureredaded --show did not bring the window up"
  echo "--show brought the window up"
else
  echo "tray part skipped: trayer or xwininfo is missing"
fi
