#!/usr/bin/env bash
# End-to-end test of the real program as a player meets it, on a virtual X screen.
#
#   tests/e2e/x11.sh [executable] [output folder] [Windows build folder] [installer folder]
#                [sanitizer build's executable]
#         (defaults: build/shell/snezhki, build/e2e, no Windows part, the Windows build folder,
#         no run of the sanitizer build; an empty argument takes the default)
#
# Starts Xvfb at 800 x 600 (so screen pixels are the game's own pixels) with the openbox
# window manager (full screen needs one), runs the game with a fresh XDG_DATA_HOME and
# checks what the screen shows, by sampling screenshots:
#   1. the title picture; a click starts a match: the hills and the score line appear;
#   2. snowballs thrown over the snowmen score: the score on the score line changes;
#   3. another window, made active over the full-screen game and dragged about, leaves no
#      trace: the places it left show the game's picture again while no new frame comes; a
#      click on the game makes it active, and the frames go on;
#   4. after the match the best-score file holds the score, and the next match shows it
#      as the best score; Esc ends the program with status 0;
#   5. a best-score file holding "120" and a line break: the error box comes up, and once
#      it is closed the game runs normally with a best score of 0;
#   6. a best-score file of 100 MB (Windows-1251 letters, then digits): the error box comes
#      up at once, its text broken into lines that keep it whole on the screen, Return
#      closes it, a match plays, Esc ends the program with status 0 and the file is left as
#      it was; on a screen of 640 x 480 its box is whole on the screen too;
#   7. on a second screen of 1280 x 1024: the first Alt+Enter gives a window of 800 x 600
#      (frame included) at the top-left corner; moved elsewhere, it stays exactly where it is
#      through 60 round trips of Alt+Enter at paces from 0.1 s to 0.6 s; the pointer never
#      moves; a window closed by another client ends the program with status 0, silently;
#   8. on a screen of 1280 x 1024 with no window manager: full screen covers the whole screen
#      with the picture scaled (its right edge and its bottom band drawn), Alt+Enter gives the
#      whole picture in an 800 x 600 window, Alt+Enter again full screen, Esc ends with 0;
#   9. given the sanitizer build's program: a start, a match with throws, two Alt+Enter and Esc
#      end with status 0 and no report of AddressSanitizer, LeakSanitizer or
#      UndefinedBehaviorSanitizer.
# Every screenshot is kept in the output folder; a failure names the ones it looked at.
# Takes about two minutes, most of it the one real minute of a match.
# Given a Windows build folder (tools/windows.sh), it then runs the Windows part,
# tests/e2e/wine.sh: the installer, the game and the uninstaller under wine; the installer
# from the build folder, or from the installer folder given (a release's).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
e2e_name=e2e
# shellcheck source=tests/e2e/prologue.sh
. "$root/tests/e2e/prologue.sh"
exe=${1:-$root/build/shell/snezhki}
[ -x "$exe" ] || { echo "e2e: no program at $exe (build it first)"; exit 1; }
exe=$(realpath "$exe")
sanitized=${5:-}
if [ -n "$sanitized" ]; then
  [ -x "$sanitized" ] || { echo "e2e: no sanitizer build's program at $sanitized"; exit 1; }
  sanitized=$(realpath "$sanitized")
fi
e2e_needs Xvfb openbox xdotool xwininfo xprop xlogo import convert compare
e2e_output "${2:-$root/build/e2e}"

xvfb_pid='' wm_pid='' game_pid=''
cleanup() {
  for pid in $game_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $game_pid $wm_pid $xvfb_pid; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# --- The screen ----------------------------------------------------------------------------

start_x_screen 800x600 "$work" || fail "no X screen"
log "Xvfb on $DISPLAY at 800x600 with openbox"

# --- Looking at the screen -----------------------------------------------------------------

# The title picture: its light-blue sky at the top, its dark-blue ground below.
looks_like_title() {
  near "$1" 400 5 125 195 255 && near "$1" 20 40 125 195 255 && near "$1" 790 40 125 195 255
}
# A match: no title sky at the top, snowy (near-white) hills along the bottom (the title
# is dark blue there), black text in the top rows.
looks_like_match() {
  ! near "$1" 400 5 125 195 255 && [ "$(brightness "$1" 800x100+0+490)" -ge 75 ] &&
    [ "$(dark "$1" 800x20+0+0 "$work/line.png")" -ge 100 ]
}

# The regions of the score line's numbers: the best score after "Рекорд: " (from x 100) and
# the score after "Счёт: " (from x 300). Only rows 0 to 12: a snowman never comes higher
# than y 13, so only the text can darken these rows.
best_region=140x13+100+0
score_region=140x13+300+0

# on_screen WxH+X+Y: whether the rectangle lies wholly on the screen.
on_screen() {
  local w h x y sw sh
  IFS='x+' read -r w h x y <<<"$1"
  read -r sw sh < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ]
}
# asked_rect ID: the rectangle a window asked for before the window manager placed it, as
# WxH+X+Y: the window manager may move a window that would stand partly beside the screen.
asked_rect() {
  xprop -id "$1" WM_NORMAL_HINTS | awk '/user specified location:/ {gsub(",", ""); x=$4; y=$5}
    /user specified size:/ {w=$4; h=$6} END {print w "x" h "+" x "+" y}'
}

# Window ids by title and class, from the window tree ("Снежки" is the game's title; the
# error box has the same title and no class).
game_window() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Снежки": ("snezhki".*/\1/p' | head -n1; }
error_box() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Снежки": ().*/\1/p' | head -n1; }
has_game_window() { [ -n "$(game_window)" ]; }
has_error_box() { [ -n "$(error_box)" ]; }
no_error_box() { [ -z "$(error_box)" ]; }

# start_game DATA_HOME: runs the game in the background with its own best-score folder.
start_game() {
  game_log="$out/$2.log"
  XDG_DATA_HOME="$1" "$exe" >"$game_log" 2>&1 &
  game_pid=$!
}
# --- 1. Title, click, match ----------------------------------------------------------------

data1="$work/data1"
mkdir -p "$data1"
start_game "$data1" game1
wait_for 15 has_game_window || fail "no window titled Снежки appeared"
title_seen() { looks_like_title "$(shot title)"; }
wait_for 10 title_seen || fail "the title picture is not shown ($out/title.png)"
log "title picture shown ($out/title.png)"

xdotool mousemove 400 300 click 1
click_s=$(date +%s)
match_seen() { looks_like_match "$(shot match)"; }
wait_for 5 match_seen || fail "no hills and score line after the click ($out/match.png)"
dark "$out/match.png" "$best_region" "$work/best0.png" >/dev/null
dark "$out/match.png" "$score_region" "$work/score0.png" >/dev/null
log "click started a match: hills and score line shown ($out/match.png)"

# --- 2. A hit scores -----------------------------------------------------------------------

# The snowmen start below the screen and need a few seconds to walk up behind the hills.
# Then throw rows of snowballs over the place where they walk until the score changes
# (while the match lasts).
sleep 6
hit=
round=0
while [ -z "$hit" ] && [ "$(date +%s)" -lt $((click_s + 50)) ]; do
  round=$((round + 1))
  for y in 190 230 270 310; do
    throws=()
    for x in $(seq 20 45 760); do throws+=(mousemove "$x" "$y" click 1 sleep 0.03); done
    xdotool "${throws[@]}"
  done
  sleep 0.4
  shot "throw$round" >/dev/null
  dark "$out/throw$round.png" "$score_region" "$work/score.png" >/dev/null
  if [ "$(differ "$work/score.png" "$work/score0.png")" -gt 0 ]; then
    hit=$round
    break
  fi
done
[ -n "$hit" ] || fail "no snowball changed the score ($out/throw*.png)"
log "a snowball scored: the score line changed after $hit round(s) of throws ($out/throw$hit.png)"

# --- 3. Another window over full screen -----------------------------------------------------

another_window_over 700 100
log "another window moved over full screen left no trace, and no new frame came meanwhile ($out/over-moved.png)"
log "a click on the game made it active, and its frames go on ($out/over-active-2.png)"

# --- 4. The match ends, the best score is kept ----------------------------------------------

# The match ends at the 61st tick of the one-second clock after the click.
left=$((click_s + 62 - $(date +%s)))
log "waiting ${left}s for the end of the match"
[ "$left" -gt 0 ] && sleep "$left"
file="$data1/Kivro/snow.bmp"
best_saved() { grep -Eqx '[1-9][0-9]*0' "$file"; }
wait_for 5 best_saved || fail "the best-score file holds '$(cat "$file" 2>/dev/null)' after the match"
best=$(cat "$file")
title_seen() { looks_like_title "$(shot after-match)"; }
wait_for 3 title_seen || fail "the title picture did not return after the match ($out/after-match.png)"
log "match over: title shown again, best-score file holds $best ($out/after-match.png)"

xdotool mousemove 400 300 click 1
match_seen() { looks_like_match "$(shot second-match)"; }
wait_for 5 match_seen || fail "no second match after the click ($out/second-match.png)"
dark "$out/second-match.png" "$best_region" "$work/best.png" >/dev/null
[ "$(differ "$work/best.png" "$work/best0.png")" -gt 0 ] ||
  fail "the next match still shows the old best score ($out/second-match.png)"
log "the next match shows the new best score ($out/second-match.png)"
quit_game
[ "$(cat "$file")" = "$best" ] || fail "quitting changed the best-score file to '$(cat "$file")'"

# The error box of a bad best-score file: it appears within WAIT seconds, whole on the
# screen where it was put and where SDL asked for it, and lower than MAXH; it carries text
# and comes before the game's window. The screenshot is PREFIX-box.
box_shown() {
  local prefix=$1 maxh=$2 wait=$3 what=$4
  wait_for "$wait" has_error_box || fail "no error box within $wait s for $what"
  sleep 0.5
  box=$(shot "$prefix-box")
  # (xwininfo with no id would wait for a click on some window.)
  [ -n "$(error_box)" ] || fail "the error box for $what went away ($box)"
  read -r w h < <(xwininfo -id "$(error_box)" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  [ "$h" -lt "$maxh" ] || fail "the error box is ${w}x${h} ($box)"
  on_screen "$(outer_rect "$(error_box)")" ||
    fail "the error box at $(outer_rect "$(error_box)") is not whole on the screen ($box)"
  on_screen "$(asked_rect "$(error_box)")" ||
    fail "the error box asked for $(asked_rect "$(error_box)"), not whole on the screen ($box)"
  [ -z "$(game_window)" ] || fail "the game window came before the error box was closed ($box)"
  # It carries text: SDL draws light letters on a dark grey box.
  geometry=$(xwininfo -id "$(error_box)" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "+" y}')
  letters=$(convert "$box" -crop "${w}x${h}+$geometry" +repage -fx 'min(r,min(g,b)) > 0.7 ? 1 : 0' \
    -format '%[fx:round(mean*w*h)]' info:)
  [ "$letters" -ge 100 ] || fail "the error box shows no text ($box)"
  log "error box for $what shown, $(outer_rect "$(error_box)") with its frame ($box)"
}
# close_box WHAT: Return closes the error box, and the game's window comes.
close_box() {
  xdotool windowfocus "$(error_box)" 2>/dev/null || true
  xdotool key Return
  wait_for 5 no_error_box || fail "Return did not close the error box for $1"
  wait_for 15 has_game_window || fail "no game window after the error box for $1"
}
# box_then_play PREFIX MAXH WAIT WHAT: the error box (box_shown), then the game as it goes on:
# Return closes the box, the title shows, a click starts a match, and the best score shown
# is 0. Screenshots are PREFIX-box, PREFIX-title and PREFIX-match.
box_then_play() {
  local prefix=$1 what=$4
  box_shown "$@"
  close_box "$what"
  title_seen() { looks_like_title "$(shot "$prefix-title")"; }
  wait_for 10 title_seen || fail "no title picture after the error box ($out/$prefix-title.png)"
  xdotool mousemove 400 300 click 1
  match_seen() { looks_like_match "$(shot "$prefix-match")"; }
  wait_for 5 match_seen || fail "no match after the error box ($out/$prefix-match.png)"
  dark "$out/$prefix-match.png" "$best_region" "$work/best.png" >/dev/null
  [ "$(differ "$work/best.png" "$work/best0.png")" -eq 0 ] ||
    fail "the best score shown is not 0 ($out/$prefix-match.png)"
  log "after the error box for $what the game runs with best score 0 ($out/$prefix-match.png)"
}

# --- 5. An unreadable best-score file ------------------------------------------------------

data2="$work/data2"
mkdir -p "$data2/Kivro"
printf '120\n' >"$data2/Kivro/snow.bmp"
start_game "$data2" game2
box_then_play bad-file 600 15 "a best-score file holding '120\\n'"
quit_game
[ "$(od -An -c "$data2/Kivro/snow.bmp" | tr -d ' ')" = '120\n' ] ||
  fail "the unreadable best-score file was changed"

# --- 6. A best-score file of 100 MB --------------------------------------------------------

# "пс" in Windows-1251, then digits to 100 MB: the box quotes 'пс999…' (100 characters and
# "…"). The game reads only its first 64 KiB, so the box comes as quickly as for a small one.
data3="$work/data3"
mkdir -p "$data3/Kivro"
huge="$data3/Kivro/snow.bmp"
{ printf '\357\361'; head -c $((100 * 1024 * 1024 - 2)) /dev/zero | tr '\0' '9'; } >"$huge"
huge_sum=$(md5sum <"$huge")
start_game "$data3" game3
# In one line the quote's 100 characters would make the box wider than this 800-pixel
# screen (977 pixels with the font SDL finds here); it takes two.
box_then_play huge-file 200 5 "a best-score file of 100 MB"
quit_game
[ "$(md5sum <"$huge")" = "$huge_sum" ] || fail "the best-score file of 100 MB was changed"
[ "$(ls "$data3/Kivro")" = snow.bmp ] || fail "files beside the 100 MB best-score file: $(ls "$data3/Kivro")"

# new_screen SIZE [bare]: the X screen and its window manager replaced by a screen of SIZE,
# with openbox or, given "bare", with no window manager.
new_screen() {
  for pid in $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $wm_pid $xvfb_pid; do wait "$pid" 2>/dev/null || true; done
  mkdir -p "$work/screen-$1${2:+-$2}"
  start_x_screen "$1" "$work/screen-$1${2:+-$2}" "${2:-}" || fail "no X screen of $1"
  if [ "${2:-}" = bare ]; then log "Xvfb on $DISPLAY at $1 with no window manager"; else log "Xvfb on $DISPLAY at $1 with openbox"; fi
}

# A screen smaller than the game's window: the box of the same file fits on it as well.
new_screen 640x480
start_game "$data3" game3-640
box_shown huge-file-640 200 5 "a best-score file of 100 MB on a 640x480 screen"
close_box "a best-score file of 100 MB on a 640x480 screen"
quit_game

# --- 7. The window: its first place, round trips, the pointer, a close from outside --------

# A desktop larger than the game, where a window has room to go wrong.
new_screen 1280x1024

pointer() { xdotool getmouselocation | sed -n 's/^x:\([0-9]*\) y:\([0-9]*\).*/\1,\2/p'; }
is_outer() { [ "$(outer_rect)" = "$1" ]; }

xdotool mousemove 640 512
data4="$work/data4"
mkdir -p "$data4"
start_game "$data4" game4
wait_for 15 has_game_window || fail "no game window on the 1280x1024 screen"
wait_for 10 is_outer 1280x1024+0+0 || fail "the game does not cover the screen: $(outer_rect)"
sleep 1
[ "$(pointer)" = 640,512 ] || fail "the pointer moved to $(pointer) at start-up"

xdotool key alt+Return
wait_for 5 is_outer 800x600+0+0 || fail "the first window is $(outer_rect), not 800x600+0+0 ($(shot window-first))"
sleep 1
[ "$(outer_rect)" = 800x600+0+0 ] || fail "the first window changed to $(outer_rect) ($(shot window-first))"
[ "$(pointer)" = 640,512 ] || fail "the pointer moved to $(pointer) when the window came"
shot window-first >/dev/null
log "the first window is 800x600+0+0, the pointer still at 640,512 ($out/window-first.png)"

# Moved and sized by the player, then 60 round trips at changing paces.
xdotool windowsize "$(game_window)" 700 500 windowmove "$(game_window)" 200 150
sleep 1
placed=$(outer_rect)
paces=(0.1 0.3 0.6)
for trip in $(seq 60); do
  pace=${paces[$((trip % 3))]}
  xdotool key alt+Return
  sleep "$pace"
  xdotool key alt+Return
  sleep "$pace"
done
wait_for 5 is_outer "$placed" || fail "60 round trips moved the window from $placed to $(outer_rect) ($(shot window-60))"
shot window-60 >/dev/null
IFS='x+' read -r w h x y <<<"$placed"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] ||
  fail "the window $placed is not whole on the screen"
[ "$(pointer)" = 640,512 ] || fail "the pointer moved to $(pointer) in the round trips"
log "60 round trips left the window at $placed and the pointer at 640,512 ($out/window-60.png)"

# Closed by another client: the end of Esc, with nothing said and nothing written (the
# start-up has already made the best-score file, as it does for Esc).
snapshot() { find "$data4" -type f -exec md5sum {} + | sort; }
before_close=$(snapshot)
xdotool windowclose "$(game_window)"
ends_with_0 "its window being destroyed"
[ ! -s "$game_log" ] || fail "the game wrote when its window was destroyed: $(cat "$game_log")"
[ "$(snapshot)" = "$before_close" ] || fail "closing from outside wrote: $(snapshot)"
log "a window destroyed from outside ended the game with status 0 and no output"

# --- 8. Full screen with no window manager -------------------------------------------------

# Nobody answers the game's request for full screen here: the game covers the screen itself.
new_screen 1280x1024 bare

# The title scaled by 1.6 to 1280 x 960, between black bands of 32 rows: its sky from the
# left edge to the right one, its dark-blue ground along the bottom from edge to edge.
covers_screen() {
  near "$1" 640 40 125 195 255 && near "$1" 32 96 125 195 255 && near "$1" 1264 96 125 195 255 &&
    near "$1" 10 985 41 85 156 && near "$1" 1270 985 41 85 156 &&
    near "$1" 640 20 0 0 0 && near "$1" 640 1010 0 0 0
}
# The whole title unscaled in the 800 x 600 window: the sky along the top, the ground in both
# bottom corners.
whole_in_window() { looks_like_title "$1" && near "$1" 10 590 41 85 156 && near "$1" 790 590 41 85 156; }

xdotool mousemove 640 512
data5="$work/data5"
mkdir -p "$data5"
start_game "$data5" game5
wait_for 15 has_game_window || fail "no game window on the screen without a window manager"
full_seen() { is_outer 1280x1024+0+0 && covers_screen "$(shot "$1")"; }
wait_for 10 full_seen bare-full ||
  fail "full screen does not cover the screen without a window manager: $(outer_rect) ($out/bare-full.png)"
log "without a window manager full screen covers the screen ($out/bare-full.png)"
xdotool key alt+Return
window_seen() { is_outer 800x600+0+0 && whole_in_window "$(shot bare-window)"; }
wait_for 5 window_seen ||
  fail "Alt+Enter did not give the whole picture in an 800x600 window: $(outer_rect) ($out/bare-window.png)"
log "Alt+Enter gave the whole picture in a window of 800x600 ($out/bare-window.png)"
xdotool key alt+Return
wait_for 5 full_seen bare-full-again ||
  fail "the second Alt+Enter did not cover the screen: $(outer_rect) ($out/bare-full-again.png)"
log "Alt+Enter again covers the screen ($out/bare-full-again.png)"
quit_game

# --- 9. The sanitizer build ------------------------------------------------------------------

# The real program built with AddressSanitizer and UndefinedBehaviorSanitizer, through a short
# stretch of everything above: it must end with status 0 and no report. (Its list of what
# LeakSanitizer leaves alone, SDL's start-up in libdbus, it carries itself.)
if [ -n "$sanitized" ]; then
  new_screen 800x600
  exe=$sanitized
  data6="$work/data6"
  mkdir -p "$data6"
  start_game "$data6" sanitized
  wait_for 30 has_game_window || fail "no window of the sanitizer build"
  title_seen() { looks_like_title "$(shot sanitized-title)"; }
  wait_for 20 title_seen || fail "the sanitizer build shows no title ($out/sanitized-title.png)"
  xdotool mousemove 400 300 click 1
  match_seen() { looks_like_match "$(shot sanitized-match)"; }
  wait_for 10 match_seen || fail "no match in the sanitizer build ($out/sanitized-match.png)"
  for x in $(seq 20 90 760); do xdotool mousemove "$x" 250 click 1 sleep 0.05; done
  xdotool key alt+Return
  sleep 1
  xdotool key alt+Return
  sleep 1
  quit_game
  ! grep -Eq 'ERROR: [A-Za-z]+Sanitizer|runtime error|SUMMARY: ' "$game_log" ||
    fail "the sanitizer build reported: $(cat "$game_log")"
  log "the sanitizer build played, switched twice and ended with status 0, with no report"
fi
log "passed"

# --- The Windows part ------------------------------------------------------------------------

if [ -n "${3:-}" ]; then
  cleanup
  trap - EXIT
  "$root/tests/e2e/wine.sh" "$3" "${4:-$3}"
fi
