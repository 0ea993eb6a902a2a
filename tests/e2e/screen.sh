# A virtual X screen for the scripts that run the real game (tests/e2e/x11.sh, tests/e2e/wine.sh
# through tests/e2e/prologue.sh; tools/measure.sh, tools/measure-windows.sh), and what they look
# at it with; sourced, not run.
#
# start_x_screen SIZE FOLDER [bare]
#   Starts Xvfb with one 24-bit screen of SIZE (e.g. 800x600) on a free display, and openbox
#   on it, unless the third argument is "bare" (an X server with no window manager, as in a
#   kiosk or an xinit session); their logs go to FOLDER. Sets and exports DISPLAY, sets
#   xvfb_pid and wm_pid (empty when bare) for the caller to stop. Returns 1, with the reason
#   on standard error, when either does not come up within 10 s.
start_x_screen() {
  local size=$1 folder=$2 bare=${3:-}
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
  wm_pid=
  [ "$bare" = bare ] && return 0
  openbox >"$folder/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start" >&2
  return 1
}

# --- Looking at screenshots and windows (ImageMagick, xwininfo, xprop) ----------------------

# shot NAME: a screenshot of the whole screen as $out/NAME.png (the caller's $out); prints its
# path.
shot() {
  import -window root "$out/$1.png"
  echo "$out/$1.png"
}
# pixel FILE X Y: "R G B" of one pixel.
pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
    sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
# near FILE X Y R G B: whether the pixel is within 8 of the colour in every channel.
near() {
  local r g b
  read -r r g b < <(pixel "$1" "$2" "$3")
  local dr=$((r - $4)) dg=$((g - $5)) db=$((b - $6))
  [ "${dr#-}" -le 8 ] && [ "${dg#-}" -le 8 ] && [ "${db#-}" -le 8 ]
}
# dark FILE GEOMETRY MASK: the near-black pixels of a region (the score line's black text)
# as a black-and-white picture MASK; prints how many there are.
dark() {
  convert "$1" -crop "$2" +repage -fx 'max(r,max(g,b)) < 0.16 ? 1 : 0' -depth 1 "$3"
  convert "$3" -format '%[fx:round(mean*w*h)]' info:
}
# differ A B: how many pixels of two masks differ.
differ() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# brightness FILE GEOMETRY: the mean of the region's darkest channel, 0 to 100.
brightness() {
  convert "$1" -crop "$2" +repage -format '%[fx:round(100*min(mean.r,min(mean.g,mean.b)))]' info:
}
# outer_rect [ID]: a window's outer rectangle, frame included, as WxH+X+Y (without an ID,
# the caller's game_window).
outer_rect() {
  local id=${1:-$(game_window)} x y w h l r t b
  # No window (a moment while the game makes its window anew): xwininfo with no id would wait
  # for somebody to click on a window.
  [ -n "$id" ] || { echo "no window"; return 1; }
  read -r x y w h < <(xwininfo -id "$id" |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  IFS=', ' read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
  echo "$((w + ${l:-0} + ${r:-0}))x$((h + ${t:-0} + ${b:-0}))+$((x - ${l:-0}))+$((y - ${t:-0}))"
}

# --- Watching the game's process -----------------------------------------------------------
# The caller starts the game in the background with its process id in game_pid, and defines
# fail MESSAGE (ends the script) and log MESSAGE.

# wait_for SECONDS COMMAND...: polls the command every 0.2 s until it succeeds; the game
# ($game_pid) must go on running meanwhile. The caller's small predicates (title_seen,
# match_seen, ...) are only ever called through it.
wait_for() {
  local tries=$(($1 * 5))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early"
    sleep 0.2
  done
  return 1
}
# ends_with_0 CAUSE: the game must end within 10 s of CAUSE, with status 0.
ends_with_0() {
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 10 s of $1"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=
  [ "$status" -eq 0 ] || fail "the game ended with status $status after $1"
}
# quit_game: Esc, then the exit status must be 0.
quit_game() {
  xdotool key Escape
  ends_with_0 Esc
  log "Esc ended the game with status 0"
}

# --- Another window over full screen -------------------------------------------------------
# The caller defines game_window (the game's window id) and has $work, besides fail and log.

# another_window_over X Y: xlogo on magenta, a colour the game never shows, made active over
# the full-screen game and dragged about. While it is active the game shows no new frame, but
# every place it leaves shows the game's picture again at once: no trace of it is left on the
# screen (screenshots over-moved, over-later). Then a click on the game at the screen's X Y
# makes the game active again, and its frames go on (over-active-1, over-active-2).
another_window_over() {
  local click_x=$1 click_y=$2 logo logo_pid traces w h x y over1 over2
  xlogo -bg magenta -geometry 240x160+40+60 >/dev/null 2>&1 &
  logo_pid=$!
  logo_window() { xdotool search --class xlogo 2>/dev/null | head -n1; }
  has_logo() { [ -n "$(logo_window)" ]; }
  wait_for 5 has_logo || fail "xlogo did not come up"
  logo=$(logo_window)
  xdotool windowactivate --sync "$logo"
  for place in "300 200" "480 60" "120 380" "420 330"; do
    xdotool windowmove --sync "$logo" $place
    sleep 0.3
  done
  sleep 0.5
  [ "$(xdotool getactivewindow)" = "$logo" ] || fail "xlogo is not the active window any more"
  # The screenshots without xlogo where it stands now: its outer rectangle painted black.
  IFS='x+' read -r w h x y <<<"$(outer_rect "$logo")"
  without_logo() {
    convert "$(shot "$1")" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" "$work/$1.png"
    echo "$work/$1.png"
  }
  over1=$(without_logo over-moved)
  sleep 0.5
  over2=$(without_logo over-later)
  traces=$(convert "$over1" -fx 'r > 0.8 && g < 0.2 && b > 0.8 ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:)
  [ "$traces" -eq 0 ] || fail "$traces magenta pixels where xlogo was ($out/over-moved.png)"
  # Its first place shows the game's bright winter scene, not a hole.
  [ "$(brightness "$over1" 240x160+40+60)" -ge 40 ] || fail "xlogo's first place is dark ($out/over-moved.png)"
  [ "$(differ "$over1" "$over2")" -eq 0 ] ||
    fail "new frames were shown while xlogo was active ($out/over-moved.png, $out/over-later.png)"
  xdotool mousemove "$click_x" "$click_y" click 1
  sleep 0.5
  [ "$(xdotool getactivewindow)" = "$(($(game_window)))" ] || fail "a click on the game did not make it active"
  going_on() { [ "$(differ "$(without_logo over-active-1)" "$(sleep 0.3; without_logo over-active-2)")" -gt 0 ]; }
  wait_for 3 going_on || fail "no new frames after a click on the game ($out/over-active-1.png)"
  kill "$logo_pid" 2>/dev/null || true
  wait "$logo_pid" 2>/dev/null || true
}
