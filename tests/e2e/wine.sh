#!/usr/bin/env bash
# End-to-end test of the Windows build as a Windows player meets it: installed, played and
# removed under wine, on a virtual X screen.
#
#   tests/e2e/wine.sh [Windows build folder] [installer folder]
#                     (defaults: build-windows, and the build folder itself)
#
# Takes the installer (snezhki-<version>-win64.exe) from the installer folder, where
# tools/windows.sh or a release (tools/release.sh) leaves one, and from the build folder that
# tools/windows.sh leaves boxtext.exe (tests/e2e/windows/boxtext.cpp), which reads the text of a
# message box. On an Xvfb screen of 1280 x 1024 with openbox, in a fresh wine prefix:
#   1. the installer, run silently (/S), installs the program with its font and uninstaller,
#      the Start-menu shortcut and the entry in "Apps" (the uninstall key: name, version,
#      publisher, icon);
#   2. the program starts from the shortcut's target;
#   3. the title fills the screen, with black bars above and below; the crosshair follows the
#      pointer, its corner at the pointer;
#   4. a click starts a match: the hills and the score line show;
#   5. Alt+Enter gives a framed window of 800 x 600 at the top-left (as openbox frames it), and
#      Alt+Enter again full screen;
#   6. another window, made active over full screen and dragged about, leaves no trace while
#      no new frame comes; a click on the game, and the frames go on;
#   7. Esc ends the program with status 0, and %APPDATA%\Kivro\snow.bmp holds "0";
#   8. with a best-score file holding "120" and a line break, the system's message box comes
#      with the exact message; Return closes it, and the game plays;
#   9. with no best-score file but one holding "250" at the first versions' place
#      (c:\program files\Kivro\snow.bmp), the score line shows a best score of 250 and the
#      new file holds "250"; the old file is left as it was;
#  10. the uninstaller, run silently, removes the program folder, the shortcut and the entry,
#      and leaves the best score;
#  11. where the installer folder also has the zip (snezhki-<version>-win64.zip), it is
#      unpacked into a folder of its own, and the program in it plays: the title, a match, Esc.
# Each step leaves its screenshots in <build folder>/e2e; a failure says what was not so and
# names them. Takes about a minute, most of it making the wine prefix.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
e2e_name=e2e-windows
# shellcheck source=tests/e2e/prologue.sh
. "$root/tests/e2e/prologue.sh"
build=$(realpath "${1:-$root/build-windows}")
installer_folder=$(realpath "${2:-$build}")
shopt -s nullglob
installers=("$installer_folder"/snezhki-*-win64.exe)
shopt -u nullglob
[ ${#installers[@]} -eq 1 ] ||
  { echo "e2e-windows: expected one installer snezhki-*-win64.exe in $installer_folder (tools/windows.sh makes it)"; exit 1; }
installer=${installers[0]}
version=$(basename "$installer" -win64.exe)
version=${version#snezhki-}
boxtext=$build/tests/boxtext.exe
[ -f "$boxtext" ] || { echo "e2e-windows: no $boxtext (tools/windows.sh builds it)"; exit 1; }
e2e_needs wine wineserver Xvfb openbox xdotool xwininfo xprop xlogo import convert compare iconv strings unzip
e2e_output "$build/e2e"

# A wine of our own: a fresh prefix, a UTF-8 character type for the Cyrillic names, no .NET or
# Internet Explorer installers, no menu entries written into the Linux desktop.
export WINEPREFIX=$build/e2e-wine
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
export LANG=C.UTF-8 LC_CTYPE=C.UTF-8
unset LC_ALL
rm -rf "$WINEPREFIX"

xvfb_pid='' wm_pid='' game_pid='' passed=''
cleanup() {
  set +e
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  for pid in $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
  for pid in $game_pid $wm_pid $xvfb_pid; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
  # The prefix is kept after a failure, to look into.
  [ -n "$passed" ] && rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

e2e_failed() { echo "e2e-windows: the wine prefix is kept in $WINEPREFIX"; }

# --- The screen and wine --------------------------------------------------------------------

start_x_screen 1280x1024 "$work" || fail "no X screen"
log "Xvfb on $DISPLAY at 1280x1024 with openbox"
wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || fail "wineboot: $(cat "$work/wineboot.log")"
wineserver -w
# One server for the whole run, started with no descriptors of ours (nothing waits on it).
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
log "a fresh wine prefix in $WINEPREFIX"

drive_c=$WINEPREFIX/drive_c
program_dir="$drive_c/Program Files/Snezhki"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Снежки/Снежки.lnk"
uninstall_key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Снежки'
vendor_key='HKEY_LOCAL_MACHINE\Software\The Снежки developers'

# windows_path PATH: a Unix path as wine's Windows programs name it (drive Z: is /).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# registry KEY FILE: the key, with its values, as UTF-8 text in FILE; fails when there is no
# such key.
registry() {
  rm -f "$work/key.reg"
  wine regedit /E "$(windows_path "$work/key.reg")" "$1" </dev/null >/dev/null 2>&1 || true
  [ -s "$work/key.reg" ] || return 1
  iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' >"$2"
}
# apps_list NAME: a screenshot of wine's "Add/Remove Programs", the list that "Apps" shows
# on Windows, as $out/NAME.png.
apps_list() {
  wine uninstaller </dev/null >/dev/null 2>&1 &
  local list=$!
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Add/Remove Programs$' >/dev/null 2>&1 && break
    sleep 0.2
  done
  sleep 1
  shot "$1" >/dev/null
  kill "$list" 2>/dev/null || true
  wait "$list" 2>/dev/null || true
}

# --- 1. Silent install ------------------------------------------------------------------------

wine "$installer" /S </dev/null >"$out/install.log" 2>&1 || fail "the installer ended with status $? ($out/install.log)"
for file in snezhki.exe DejaVuSans.ttf Uninstall.exe licenses/libsdl2/LICENSE.txt; do
  [ -f "$program_dir/$file" ] || fail "the installer put no $file into $program_dir: $(ls "$program_dir" 2>&1)"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
registry "$uninstall_key" "$work/uninstall.txt" || fail "no uninstall entry $uninstall_key"
for value in '"DisplayName"="Снежки"' "\"DisplayVersion\"=\"$version\"" '"Publisher"="The Снежки developers"' \
  '"DisplayIcon"="C:\\Program Files\\Snezhki\\snezhki.exe"' \
  '"UninstallString"="\"C:\\Program Files\\Snezhki\\Uninstall.exe\""'; do
  grep -qxF "$value" "$work/uninstall.txt" || fail "the uninstall entry lacks $value: $(cat "$work/uninstall.txt")"
done
apps_list installed-apps
log "installed silently: $program_dir, the shortcut, the uninstall entry ($out/installed-apps.png)"

# --- 2. Start from the shortcut ---------------------------------------------------------------

# A shortcut keeps its target's path in the ANSI code page as well; the folder's name is Latin
# so that wine, which reads only that one, finds it.
target=$(strings "$shortcut" | grep -m1 -x '[A-Z]:\\.*\.exe' || true)
[ "$target" = 'C:\Program Files\Snezhki\snezhki.exe' ] || fail "the shortcut leads to '$target'"

# The program's window, the top-level one by title and class from the window tree (wine makes
# one for a Windows window when it is shown). The message box has the same title and class,
# and comes alone.
game_window() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Снежки": ("snezhki.exe".*/\1/p' | head -n1; }
has_game_window() { [ -n "$(game_window)" ]; }
# box_text FILE: the text of the open message box titled Снежки, into FILE; fails when none.
box_text() { wine "$boxtext" Снежки </dev/null >"$1" 2>/dev/null; }
has_box() { box_text "$work/box.txt"; }
no_box() { ! has_box; }

# start_game NAME: the installed program, by the shortcut's target, in the background.
start_game() {
  game_log="$out/$1.log"
  wine "$target" </dev/null >"$game_log" 2>&1 &
  game_pid=$!
}
# In full screen the 800 x 600 picture is scaled by 1.6 to 1280 x 960, 32 rows of black above
# and below: a game pixel (x, y) lies at (1.6 x, 32 + 1.6 y).
black_bars() {
  near "$1" 640 4 0 0 0 && near "$1" 20 27 0 0 0 && near "$1" 640 1019 0 0 0 && near "$1" 1260 996 0 0 0
}
# The title picture's flat light-blue sky, below the bar.
title_sky() { near "$1" 640 40 125 195 255 && near "$1" 30 60 125 195 255 && near "$1" 1250 60 125 195 255; }
looks_like_title() { black_bars "$1" && title_sky "$1"; }
# A match: no title sky, snowy hills along the bottom, the score line's black text at the top.
looks_like_match() {
  black_bars "$1" && ! title_sky "$1" && [ "$(brightness "$1" 1280x160+0+816)" -ge 75 ] &&
    [ "$(dark "$1" 1280x32+0+32 "$work/line.png")" -ge 100 ]
}
# The crosshair (light cyan, 213 254 255) with its top-left corner at X Y: its centre and
# the ends of its cross.
crosshair_at() {
  local x=$2 y=$3
  near "$1" $((x + 35)) $((y + 35)) 213 254 255 && near "$1" $((x + 35)) $((y + 10)) 213 254 255 &&
    near "$1" $((x + 10)) $((y + 35)) 213 254 255 && near "$1" $((x + 60)) $((y + 35)) 213 254 255
}
# title_then_match PREFIX WHEN: the title shows (screenshot PREFIX-title), and a click starts
# a match (PREFIX-match).
title_then_match() {
  title_seen() { looks_like_title "$(shot "$1-title")"; }
  wait_for 10 title_seen "$1" || fail "no title $2 ($out/$1-title.png)"
  xdotool mousemove 640 900 click 1
  match_seen() { looks_like_match "$(shot "$1-match")"; }
  wait_for 5 match_seen "$1" || fail "no match $2 ($out/$1-match.png)"
}
# The best score on the score line: "Рекорд: " and its number, game rows 0 to 12.
best_region=224x20+160+32

# --- 3. The title, full screen ----------------------------------------------------------------

xdotool mousemove 200 850
start_game game1
wait_for 20 has_game_window || fail "no window titled Снежки appeared"
is_full_screen() { [ "$(outer_rect)" = 1280x1024+0+0 ]; }
wait_for 10 is_full_screen || fail "the window is $(outer_rect), not the whole screen"
title_seen() { looks_like_title "$(shot title)"; }
wait_for 10 title_seen || fail "no title picture with black bars ($out/title.png)"
crosshair_at "$out/title.png" 200 850 || fail "the crosshair is not at the pointer 200,850 ($out/title.png)"
xdotool mousemove 1000 850
pointer_followed() { crosshair_at "$(shot title-pointer)" 1000 850; }
wait_for 3 pointer_followed || fail "the crosshair did not follow the pointer to 1000,850 ($out/title-pointer.png)"
crosshair_at "$out/title-pointer.png" 200 850 && fail "the crosshair stayed at 200,850 ($out/title-pointer.png)"
log "the title fills the screen with black bars, the crosshair at the pointer ($out/title.png, $out/title-pointer.png)"

# --- 4. A click starts a match ----------------------------------------------------------------

xdotool mousemove 640 900 click 1
match_seen() { looks_like_match "$(shot match)"; }
wait_for 5 match_seen || fail "no hills and score line after the click ($out/match.png)"
dark "$out/match.png" "$best_region" "$work/best0.png" >/dev/null
log "a click started a match: hills and score line ($out/match.png)"

# --- 5. Alt+Enter: a window, and full screen again --------------------------------------------

xdotool key alt+Return
# The program asks Windows for a window of 800 x 600 at 0,0, frame included, and wine puts
# the client area where Windows would. openbox frames it a little thinner than Windows would
# (1, 1, 20 and 5 pixels against 4, 4, 23 and 4), so what it shows lies a few pixels off.
is_window() {
  local w h x y edge frame
  frame=$(xprop -id "$(game_window)" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
  [ -n "$frame" ] && [ "$frame" != "0, 0, 0, 0" ] || return 1
  IFS='x+' read -r w h x y <<<"$(outer_rect)"
  for edge in "$x" "$y" $((800 - x - w)) $((600 - y - h)); do [ "${edge#-}" -le 8 ] || return 1; done
}
wait_for 5 is_window || fail "Alt+Enter gave $(outer_rect), not a framed window of about 800x600 at 0,0 ($(shot window))"
sleep 0.5
shot window >/dev/null
xdotool key alt+Return
wait_for 5 is_full_screen || fail "Alt+Enter again gave $(outer_rect), not full screen ($(shot full-screen-again))"
match_seen() { looks_like_match "$(shot full-screen-again)"; }
wait_for 5 match_seen || fail "the match is not shown in full screen again ($out/full-screen-again.png)"
log "Alt+Enter gave a framed window of 800x600 ($out/window.png), and full screen again ($out/full-screen-again.png)"

# --- 6. Another window over full screen -------------------------------------------------------

another_window_over 1100 120
log "another window moved over full screen left no trace, no new frame came meanwhile, and after a click the frames go on ($out/over-moved.png)"

# --- 7. Esc, and the best-score file ----------------------------------------------------------

quit_game
shopt -s nullglob
appdata=("$drive_c"/users/*/AppData/Roaming)
shopt -u nullglob
[ ${#appdata[@]} -eq 1 ] || fail "expected one user's AppData\\Roaming in the prefix: ${appdata[*]}"
kivro=${appdata[0]}/Kivro
[ "$(cat "$kivro/snow.bmp" 2>&1)" = 0 ] || fail "%APPDATA%\\Kivro\\snow.bmp holds '$(cat "$kivro/snow.bmp" 2>&1)', not 0"
log "%APPDATA%\\Kivro\\snow.bmp holds 0"

# --- 8. A bad best-score file: the message box ------------------------------------------------

printf '120\n' >"$kivro/snow.bmp"
start_game bad-file
wait_for 20 has_box || fail "no message box for a best-score file holding '120\\n' ($(shot bad-file-box))"
sleep 0.5
shot bad-file-box >/dev/null
expected=$(printf "'120\r\n' is not a valid integer value.")
[ "$(cat "$work/box.txt")" = "$expected" ] ||
  fail "the message box says '$(od -An -c "$work/box.txt" | tr -s ' ')' ($out/bad-file-box.png)"
xdotool windowfocus "$(game_window)" 2>/dev/null || true
xdotool key Return
wait_for 5 no_box || fail "Return did not close the message box ($(shot bad-file-box-left))"
wait_for 15 is_full_screen || fail "no full-screen game after the message box ($(shot bad-file-title))"
title_then_match bad-file "after the message box"
quit_game
[ "$(od -An -c "$kivro/snow.bmp" | tr -d ' ')" = '120\n' ] || fail "the bad best-score file was changed"
log "the message box said the exact message ($out/bad-file-box.png); after Return the game played ($out/bad-file-match.png)"

# --- 9. A best score from the first versions' place -------------------------------------------

rm -rf "$kivro"
old_dir="$drive_c/Program Files/Kivro"  # c:\program files\Kivro
mkdir -p "$old_dir"
printf 250 >"$old_dir/snow.bmp"
start_game old-place
wait_for 20 has_game_window || fail "no window with only an old-place best score"
title_then_match old-place "with only an old-place best score"
dark "$out/old-place-match.png" "$best_region" "$work/best.png" >/dev/null
[ "$(differ "$work/best.png" "$work/best0.png")" -gt 0 ] ||
  fail "the score line shows the best score 0, not 250 ($out/old-place-match.png)"
quit_game
[ "$(cat "$kivro/snow.bmp" 2>&1)" = 250 ] || fail "%APPDATA%\\Kivro\\snow.bmp holds '$(cat "$kivro/snow.bmp" 2>&1)', not 250"
[ "$(cat "$old_dir/snow.bmp")" = 250 ] && [ "$(ls "$old_dir")" = snow.bmp ] ||
  fail "the old place changed: $(ls "$old_dir")"
log "the old place's 250 is the best score shown ($out/old-place-match.png) and kept in %APPDATA%"

# --- 10. Silent uninstall ----------------------------------------------------------------------

# The uninstaller copies itself away and returns at once; its copy does the work.
wine "$program_dir/Uninstall.exe" /S </dev/null >"$out/uninstall.log" 2>&1 ||
  fail "the uninstaller ended with status $? ($out/uninstall.log)"
gone() {
  [ ! -e "$program_dir" ] && [ ! -e "$(dirname "$shortcut")" ] && ! registry "$uninstall_key" "$work/left.txt"
}
for _ in $(seq 100); do gone && break; sleep 0.2; done
[ ! -e "$program_dir" ] || fail "the uninstaller left $program_dir: $(find "$program_dir")"
[ ! -e "$(dirname "$shortcut")" ] || fail "the uninstaller left $(dirname "$shortcut")"
! registry "$uninstall_key" "$work/left.txt" || fail "the uninstaller left $uninstall_key"
! registry "$vendor_key" "$work/left.txt" || fail "the uninstaller left $vendor_key: $(cat "$work/left.txt")"
[ "$(cat "$kivro/snow.bmp" 2>&1)" = 250 ] || fail "the best score did not stay: '$(cat "$kivro/snow.bmp" 2>&1)'"
apps_list uninstalled-apps
log "uninstalled silently: no folder, shortcut or entry left; the best score stays ($out/uninstalled-apps.png)"

# --- 11. The zip, unpacked anywhere -----------------------------------------------------------

zip=$installer_folder/snezhki-$version-win64.zip
if [ -f "$zip" ]; then
  mkdir -p "$drive_c/Games"
  unzip -q "$zip" -d "$drive_c/Games"
  for file in snezhki.exe DejaVuSans.ttf notice.txt licenses/libsdl2/LICENSE.txt; do
    [ -f "$drive_c/Games/snezhki-$version-win64/$file" ] || fail "the zip has no $file: $(unzip -l "$zip")"
  done
  target="C:\\Games\\snezhki-$version-win64\\snezhki.exe"
  start_game zip
  wait_for 20 has_game_window || fail "no window from the zip's snezhki.exe"
  title_then_match zip "from the zip's snezhki.exe"
  quit_game
  log "the zip's snezhki.exe, unpacked into C:\\Games, plays ($out/zip-match.png)"
fi

passed=1
log "passed"
