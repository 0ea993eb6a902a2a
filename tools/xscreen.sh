# A virtual X screen for the scripts that run the real game (tools/e2e.sh, tools/measure.sh);
# sourced, not run.
#
# start_x_screen SIZE FOLDER
#   Starts Xvfb with one 24-bit screen of SIZE (e.g. 800x600) on a free display, and openbox
#   on it (full screen needs a window manager); their logs go to FOLDER. Sets and exports
#   DISPLAY, sets xvfb_pid and wm_pid for the caller to stop. Returns 1, with the reason on
#   standard error, when either does not come up within 10 s.
start_x_screen() {
  local size=$1 folder=$2
  # Xvfb picks a free display number itself and tells it through descriptor 3.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
  if [ ! -s "$folder/display" ]; then
    cat "$folder/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$folder/display")"
  export DISPLAY
  openbox >"$folder/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start" >&2
  return 1
}
