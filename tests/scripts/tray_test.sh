#!/usr/bin/env bash
# The desktop program in a real notification area: under Xvfb with a window
# manager (openbox) and a tray host (trayer), minimising puts the window into
# the tray and leaves nothing of it on the screen (it once stood there as an
# unpainted frame), a click on the tray icon brings it back, and Exit from
# the tray icon's menu ends the program. Pictures of each step go to
# SCREENSHOT_DIR.
#
#   tray_test.sh PROGRAM_DIR SCREENSHOT_DIR
set -euo pipefail
program_dir=$1 shots=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "tray_test: $*" >&2; [ -f "$work/fhr.log" ] && cat "$work/fhr.log" >&2; exit 1; }
mkdir -p "$shots" "$work/data" "$work/run"
chmod 700 "$work/data" "$work/run"

# A display of its own: Xvfb writes the number it chose.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -nolisten tcp -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 display <&"$display_fd" || fail "Xvfb did not start"
export DISPLAY=:$display
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
trayer --edge bottom --align right --widthtype pixel --width 120 --height 28 --transparent false \
  --tint 0x808080 >"$work/trayer.log" 2>&1 &
pids+=($!)

# Keyrings named and no timed check, so nothing asks anything at start.
cli() { "$program_dir/fhr-cli" --data-dir "$work/data" "$@" >/dev/null; }
: >"$work/data/sec.gpg"
: >"$work/data/pub.gpg"
cli keyrings --secret "$work/data/sec.gpg" --public "$work/data/pub.gpg"
cli settings set usetray 1
shot() { import -window root "$shots/$1.png"; }
map_state() { xwininfo -id "$1" | sed -n 's/.*Map State: //p'; }
# Waits up to 10 s for `test_command` to hold.
wait_for() {
  local i
  for i in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}
viewable() { [ "$(map_state "$1")" = IsViewable ]; }
unmapped() { [ "$(map_state "$1")" = IsUnMapped ]; }

FHR_DATA_DIR=$work/data XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=xcb "$program_dir/fhr" >"$work/fhr.log" 2>&1 &
fhr_pid=$!
pids+=("$fhr_pid")
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Fernhill DIZ Mail') || fail "no main window"
window=${window%%$'\n'*}
wait_for viewable "$window" || fail "the window was not shown"
sleep 0.5
shot tray_1_window

xdotool windowminimize "$window"
# The icon is the program's only other viewable window.
icon=
find_icon() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$fhr_pid" 2>/dev/null); do
    [ "$w" != "$window" ] && icon=$w && return 0
  done
  return 1
}
wait_for find_icon || fail "no tray icon"
wait_for unmapped "$window" || fail "the minimised window is still mapped"
# It must stay gone: the window manager once mapped it again, unpainted.
sleep 1.5
unmapped "$window" || fail "the window came back after minimising: $(map_state "$window")"
shot tray_2_minimised

eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
wait_for viewable "$window" || fail "a click on the tray icon did not bring the window back"
sleep 0.5
shot tray_3_restored

xdotool windowminimize "$window"
wait_for unmapped "$window" || fail "the second minimise left the window mapped"
wait_for find_icon || fail "no tray icon the second time"
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
sleep 0.5
shot tray_4_menu
xdotool key x
for _ in $(seq 100); do kill -0 "$fhr_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$fhr_pid" 2>/dev/null && fail "Exit from the tray menu did not end the program"
wait "$fhr_pid" || fail "the program ended with status $?"
echo "tray_test: ok"
