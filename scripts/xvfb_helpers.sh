# Helpers for the test scripts that drive a real window on a virtual X
# display of their own. Sourced, never run:
#   . "$(dirname "$0")/../../scripts/xvfb_helpers.sh"
# The script sets, before it calls the helpers:
#   work          its scratch folder (Xvfb's display number and log go there)
#   state_file    the state file the window writes (for state and fail)
#   fail_logs     files in $work that fail shows ("install.log program.log")
#   fail_log_lines  show only the last lines of each log (default: all)
#   wait_tenths   how long wait_for waits, in tenths of a second (default 50)
#   kill_at_exit  names of variables holding the ids of processes to end
#                 when the script ends ("program ftp"); an empty one is
#                 skipped, so a script empties it once it waited for its end
# Xvfb itself is ended last.

xvfb=""

# Exits with status 77 (skipped) when one of the tools is not installed.
require_tools() {
  for xvfb_tool in "$@"; do
    if ! command -v "$xvfb_tool" >/dev/null 2>&1; then
      echo "skipped: $xvfb_tool is missing"
      exit 77
    fi
  done
}

end_processes() {
  for xvfb_name in ${kill_at_exit:-}; do
    eval "xvfb_pid=\${$xvfb_name:-}"
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  done
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
}
trap end_processes EXIT

# Reports the failure with the logs and the state file, and exits with 1.
fail() {
  echo "FAIL: $*"
  for xvfb_log in ${fail_logs:-}; do
    if [ -s "$work/$xvfb_log" ]; then
      echo "--- $xvfb_log"
      if [ -n "${fail_log_lines:-}" ]; then
        tail -n "$fail_log_lines" "$work/$xvfb_log"
      else
        cat "$work/$xvfb_log"
      fi
    fi
  done
  if [ -n "${state_file:-}" ] && [ -r "$state_file" ]; then
    echo "--- $(basename "$state_file")"
    cat "$state_file"
  fi
  exit 1
}

# The value of one line NAME=VALUE of the state file.
state() {
  sed -n "s/^$1=//p" "$state_file" 2>/dev/null || true
}

# Waits for a shell condition, checked every tenth of a second.
wait_for() {
  for _ in $(seq "${wait_tenths:-50}"); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# fresh_home SOURCE: a home, data and runtime folder of its own in $work,
# with the dictionary source SOURCE installed as "de-en", and the program's
# registry and state file in $work.
fresh_home() {
  mkdir -p "$work/home" "$work/share/trans" "$work/runtime"
  chmod 700 "$work/runtime"
  ln -s "$(readlink -f "$1")" "$work/share/trans/de-en"
  export HOME="$work/home"
  export XDG_CONFIG_HOME="$work/home/.config"
  export XDG_DATA_HOME="$work/home/.local/share"
  export XDG_CACHE_HOME="$work/home/.cache"
  export XDG_RUNTIME_DIR="$work/runtime"
  export RUREREDADED_REGISTRY="$work/registry.reg"
  export RUREREDADED_STATE_FILE="$work/window.state"
}

# Starts Xvfb on a display number it picks itself (written to fd 3), exports
# DISPLAY and waits until the display answers. -noreset: without it the
# server resets when its last client leaves (the probe below), and refuses
# connections while it does.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  wait_for '[ -s "$work/display" ]' || fail "Xvfb did not start"
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
  wait_for 'xdotool getmouselocation >/dev/null 2>&1' || fail "Xvfb did not start"
}
