#!/bin/sh
# The info picture end to end on a virtual X display: a real JPEG is packed
# into an info archive and served by an FTP server on the loopback
# interface; the program fetches it at start, and when it is ended through
# its menu the exit info window shows the picture. The window's size is
# checked against the picture's, a screenshot is taken, and Enter ends it.
# Usage: exit_info_screen_run.sh BIN_DIR WORK_DIR SCREENSHOT.png SOURCE FTP_SERVER_SCRIPT
#   SOURCE             a small dictionary in the form of trans-de-en
#   FTP_SERVER_SCRIPT  the test FTP server (testdata/ftp_server.py)
# Needs Xvfb, xdotool, ImageMagick and python3-pyftpdlib: exit status 77
# when one is missing.
set -eu
bin=$1
work=$2
shot=$3
source=$4
ftp_script=$5
title='Valdo-Wörterbuch'
# shellcheck source=../../../scripts/xvfb_helpers.sh
. "$(dirname "$0")/../../../scripts/xvfb_helpers.sh"

require_tools Xvfb xdotool import convert
if ! /usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null; then
  echo "skipped: python3-pyftpdlib is missing"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work/served/pub/Valdo" "$work/picture" "$work/program"
fresh_home "$source"
unset QT_QPA_PLATFORM

state_file=$RUREREDADED_STATE_FILE
fail_logs="install.log program.log ftp.log"
fail_log_lines=30
wait_tenths=100
program=""
ftp=""
kill_at_exit="program ftp"

"$bin/rure-dictbuild" install --data-dir "$work/dictionaries" --program-dir "$work/program" \
  --share-dir "$work/share" >"$work/install.log" 2>&1 || fail "installing the dictionary"

# The picture: a real JPEG of 480 x 300 pixels, and one clickable area.
picture="$work/picture/INFO_W.JPG"
font=$(fc-match -f '%{file}' sans 2>/dev/null || true)
convert -size 480x300 gradient:'#3a62a8-#1c356b' ${font:+-font "$font"} -fill white -pointsize 36 \
  -gravity center -annotate 0 'Valdo Info' -quality 90 "JPEG:$picture" 2>/dev/null ||
  convert -size 480x300 gradient:'#3a62a8-#1c356b' -quality 90 "JPEG:$picture" ||
  fail "making the JPEG"
printf '40,220,400,50,https://example.org/valdo\r\n' >"$work/picture/INFO_W.DAT"
"$bin/rure-infoarchive" create "$work/served/pub/Valdo/t101.gz" "$picture" \
  "$work/picture/INFO_W.DAT" >/dev/null || fail "packing the info archive"

/usr/bin/python3 "$ftp_script" "$work/served" "$work/ftp.port" "$work/ftp.connections" \
  >"$work/ftp.log" 2>&1 &
ftp=$!
wait_for '[ -s "$work/ftp.port" ]' || fail "the FTP server did not start"
cat >>"$RUREREDADED_REGISTRY" <<REG

[HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Valdo\\Dictionary]
"FTPServer"="127.0.0.1:$(cat "$work/ftp.port")"
REG

start_display

"$bin/rureredaded" >"$work/program.log" 2>&1 &
program=$!
wait_for '[ "$(state shown)" = 1 ]' || fail "the main window was not shown"
window=$(xdotool search --name "$title" 2>/dev/null | head -n 1) || true
[ -n "$window" ] || fail "no X window named '$title'"

# The download at start puts the picture into the program's Data folder and
# removes the archive.
fetched="$work/program/Data/INFO_W.JPG"
# The download runs its steps on timers; a loaded machine (tests run two at a
# time) may take longer than the other waits allow.
for _ in 1 2 3; do
  wait_for '[ -s "$fetched" ] && [ ! -e "$work/program/t101.gz" ]' && break
done
[ -s "$fetched" ] && [ ! -e "$work/program/t101.gz" ] || fail "the picture was not fetched"
cmp -s "$picture" "$fetched" || fail "the fetched picture differs from the served one"
echo "fetched: $fetched ($(wc -c <"$fetched") bytes), $(wc -l <"$work/ftp.connections") connection(s)"

# "Service > Wörterbuch-Meldungen" is active and opens its window; Enter
# closes it.
# The menu is reached from "Hilfe" (Alt+H), the last title: Left moves on
# to "Service", whose own access key may give way to a control's.
xdotool windowfocus --sync "$window"
xdotool key alt+h
sleep 0.3
xdotool key Left
sleep 0.3
xdotool key w
messages=""
wait_for 'messages=$(xdotool search --name "^Wörterbuch-Meldungen\$" 2>/dev/null | head -n 1); [ -n "$messages" ]' ||
  fail "the menu entry Wörterbuch-Meldungen opened no window"
xdotool windowfocus --sync "$messages"
xdotool key Return
wait_for '[ -z "$(xdotool search --onlyvisible --name "^Wörterbuch-Meldungen\$" 2>/dev/null)" ]' ||
  fail "the Wörterbuch-Meldungen window did not close on Enter"
echo "the menu entry Wörterbuch-Meldungen opened its window; Enter closed it"

# Ending through the menu (see app/gui/smoke_run.sh); Enter answers the exit
# notice, and the exit info window follows.
xdotool windowfocus --sync "$window"
xdotool key alt+h
sleep 0.3
xdotool key Left Left Left
sleep 0.3
xdotool key b
sleep 0.5
xdotool key Return
info=""
wait_for 'info=$(xdotool search --name "^Valdo\$" 2>/dev/null | head -n 1); [ -n "$info" ]' ||
  fail "no exit info window"
sleep 0.5
geometry=$(xdotool getwindowgeometry "$info" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "519x378" ] || fail "exit info window of $geometry, expected 519x378 (picture + 39 x 78)"
import -window root "$shot" || fail "taking the screenshot"
echo "exit info window: $geometry"
echo "screenshot: $shot"

xdotool windowfocus --sync "$info"
xdotool key Return
wait_for '! kill -0 $program 2>/dev/null' || fail "the program did not end after the exit info window"
wait "$program" || fail "the program ended with status $?"
program=""
echo "the exit info window closed on Enter and the program ended"
