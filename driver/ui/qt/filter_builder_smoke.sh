#!/bin/sh
# The filter builder in a real window on a virtual X display: a table with
# two orders, 'qrd filter-builder' started on it; the field NAME is picked
# by a double click, "=" pressed, a value typed, Count and Execute clicked.
# The expression printed is checked, and 'qrd count --filter' takes it.
# Where the controls are and what the dialog shows is read from the state
# file the view writes when QRD_FILTER_VIEW_STATE_FILE names one.
# Usage: filter_builder_smoke.sh BIN_DIR WORK_DIR SCREENSHOT.png
# Needs Xvfb, xdotool and ImageMagick's import: exit status 77 when one is
# missing.
set -eu
bin=$1
work=$2
shot=$3
# shellcheck source=../../../scripts/xvfb_helpers.sh
. "$(dirname "$0")/../../../scripts/xvfb_helpers.sh"

require_tools Xvfb xdotool import

rm -rf "$work"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export QRD_FILTER_VIEW_STATE_FILE="$work/dialog.state"
unset QT_QPA_PLATFORM

state_file=$QRD_FILTER_VIEW_STATE_FILE
fail_logs="program.err program.out"
program=""
kill_at_exit=program

# Clicks (or with 2, double-clicks) the screen point a state line names.
click() {
  point=$(state "$1")
  [ -n "$point" ] || fail "no position for $1"
  # shellcheck disable=SC2086
  xdotool mousemove --sync $point
  xdotool click --repeat "${2:-1}" --delay 80 1
}

cd "$work"
qrd="$bin/qrd"
"$qrd" create PEOPLE.DBF NAME:C:10 NUM:N:5 >/dev/null || fail "creating the table"
for row in "ANNA 1" "BERT 2" "ANNA 3" "CARL 4" "DORA 5"; do
  set -- $row
  "$qrd" append PEOPLE.DBF "NAME=$1" "NUM=$2" >/dev/null || fail "appending $1"
done
"$qrd" index PEOPLE.DBF NAME NAMES.NTX >/dev/null || fail "indexing NAME"
"$qrd" index PEOPLE.DBF NUM NUMS.NTX >/dev/null || fail "indexing NUM"

start_display

"$qrd" filter-builder PEOPLE.DBF --order NAMES.NTX --order NUMS.NTX \
  >"$work/program.out" 2>"$work/program.err" &
program=$!
wait_for '[ "$(state shown)" = 1 ] && [ -n "$(state row.1004.0)" ]' || fail "the dialog was not shown"
case "$(state title)" in
  "Filter Builder: "*PEOPLE.DBF) ;;
  *) fail "title '$(state title)'" ;;
esac
[ -n "$(state row.1020.1)" ] || fail "the order list does not hold two orders"
window=$(xdotool search --name "Filter Builder" 2>/dev/null | head -n 1) || true
[ -n "$window" ] || fail "no X window named 'Filter Builder'"
xdotool windowfocus --sync "$window"

click row.1004.0 2
wait_for '[ "$(state entry)" = "NAME" ]' || fail "double-clicking NAME gave '$(state entry)'"
click control.1008
wait_for "[ \"\$(state entry)\" = \"NAME = ''\" ] && [ \"\$(state caret)\" = 8 ]" ||
  fail "'=' gave '$(state entry)' with the caret at $(state caret)"
xdotool windowfocus --sync "$window"
xdotool type --delay 40 "ANNA"
wait_for "[ \"\$(state entry)\" = \"NAME = 'ANNA'\" ]" || fail "typing gave '$(state entry)'"
click control.1002
wait_for '[ "$(state status)" = "      2  records found" ]' || fail "Count showed '$(state status)'"
import -window root "$shot" || fail "taking the screenshot"
click control.1000
wait_for '! kill -0 $program 2>/dev/null' || fail "Execute did not end the dialog"
status=0
wait "$program" || status=$?
program=""
[ "$status" = 0 ] || fail "qrd filter-builder exited with $status"
[ "$(cat "$work/program.out")" = "NAME = 'ANNA'" ] || fail "printed '$(cat "$work/program.out")'"
count=$("$qrd" count PEOPLE.DBF --filter "$(cat "$work/program.out")") || fail "qrd count"
[ "$count" = 2 ] || fail "qrd count found $count records"
echo "printed: $(cat "$work/program.out"); qrd count: $count"
echo "screenshot: $shot"

# Cancel prints nothing and exits with 1.
rm -f "$QRD_FILTER_VIEW_STATE_FILE"
"$qrd" filter-builder PEOPLE.DBF --text "NUM > 2" >"$work/program.out" 2>"$work/program.err" &
program=$!
wait_for '[ "$(state shown)" = 1 ] && [ -n "$(state control.2)" ]' || fail "the second dialog was not shown"
[ "$(state entry)" = "NUM > 2" ] || fail "the initial text shows as '$(state entry)'"
click control.2
wait_for '! kill -0 $program 2>/dev/null' || fail "Cancel did not end the dialog"
status=0
wait "$program" || status=$?
program=""
[ "$status" = 1 ] || fail "Cancel exited with $status"
[ ! -s "$work/program.out" ] || fail "Cancel printed '$(cat "$work/program.out")'"
echo "cancel: exit 1, nothing printed"
