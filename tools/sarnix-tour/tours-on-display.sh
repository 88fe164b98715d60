#!/usr/bin/env bash
# Runs tour scenarios on the X11 window system of a display of their own: a fresh Xvfb screen,
# with a window manager when one is named. Pictures go to SHOTS/<scenario>.
#
#   tours-on-display.sh --tour PATH/sarnix-tour --shots DIR [--wm openbox] [--screen 1600x900]
#                       [--wm-font 'DejaVu Sans Bold 28'] SCENARIO...
#
# The window manager reads its settings from a folder of the run's own, never from the user's:
# each run starts from the defaults (a user's desktop settings would change the frames, and
# metacity would write an option it is given into them). --wm-font gives metacity's frames the
# font of their titles (GTK's font: its frames follow the GTK theme), which sets how tall its
# title bars are.
#
# The environment passes on to the program: QT_SCALE_FACTOR=2 on a 1920x1080 screen plays a
# screen scaled 200 % (the window then has 960 x 540 of the program's pixels; xdotool's
# coordinates are the screen's own pixels).
#
# Exits 77 (skipped) when Xvfb or the window manager is not installed; else 0 when every
# scenario ran without a failure.
set -uo pipefail

tour="" shots="" wm="" screen="1600x900" wm_font=""
scenarios=()
while [ $# -gt 0 ]; do
  case "$1" in
    --tour) tour="$2"; shift 2 ;;
    --shots) shots="$2"; shift 2 ;;
    --wm) wm="$2"; shift 2 ;;
    --screen) screen="$2"; shift 2 ;;
    --wm-font) wm_font="$2"; shift 2 ;;
    *) scenarios+=("$1"); shift ;;
  esac
done
if [ -z "$tour" ] || [ -z "$shots" ] || [ ${#scenarios[@]} -eq 0 ]; then
  echo "usage: $0 --tour PATH --shots DIR [--wm NAME] [--screen WxH] [--wm-font FONT] SCENARIO..." >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed"
  exit 77
fi
if [ -n "$wm" ] && ! command -v "$wm" >/dev/null; then
  echo "SKIPPED: the window manager $wm is not installed"
  exit 77
fi

# A display number nobody uses; Xvfb tells which one it took.
pids=()
settings=$(mktemp -d)
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$settings"
}
trap cleanup EXIT
displayfd=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$displayfd" 2>/dev/null &
pids+=($!)
for _ in $(seq 300); do
  [ -s "$displayfd" ] && break
  sleep 0.1
done
number=$(head -n1 "$displayfd")
rm -f "$displayfd"
if [ -z "$number" ]; then
  echo "Xvfb did not start"
  exit 1
fi
export DISPLAY=":$number"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
echo "display $DISPLAY ($screen)${wm:+, window manager $wm}${wm_font:+, its font $wm_font}"

# Starts the window manager and waits until it has taken the screen: it announces itself on the
# root window and has published the work area the program keeps its window to (a minute at
# most on a busy machine). 0 when taken; 1 when it did not, 2 when it exited first (what it
# said is in $settings/wm.log).
start_wm() {
  case "$wm" in
    openbox) XDG_CONFIG_HOME="$settings" "$wm" --sm-disable >"$settings/wm.log" 2>&1 & ;;
    metacity)
      # Without a compositor, as the frames were always meant to be tried (its frames then have
      # visible borders and a taller title bar than a composited one's).
      mkdir -p "$settings/glib-2.0/settings" "$settings/gtk-3.0"
      [ -n "$wm_font" ] && printf '[Settings]\ngtk-font-name=%s\n' "$wm_font" >"$settings/gtk-3.0/settings.ini"
      GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME="$settings" "$wm" --sm-disable --compositor=none >"$settings/wm.log" 2>&1 &
      ;;
    *) "$wm" >"$settings/wm.log" 2>&1 & ;;
  esac
  wm_pid=$!
  pids+=($wm_pid)
  local deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$wm_pid" 2>/dev/null || return 2
    if command -v xdotool >/dev/null && xdotool get_desktop >/dev/null 2>&1 &&
       { ! command -v xprop >/dev/null || xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='; }; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

if [ -n "$wm" ]; then
  # A window manager that exits before it takes the screen (as one now and then does when the
  # machine is very busy) is told with what it said and started once more: the tours try the
  # program, not the window manager's own start.
  for attempt in 1 2; do
    start_wm && break
    taken=$?
    if [ $taken -eq 1 ]; then
      echo "FAILED: the window manager $wm did not take the screen"
      exit 1
    fi
    echo "the window manager $wm exited before it took the screen (attempt $attempt); it said:"
    sed 's/^/  /' "$settings/wm.log"
    if [ $attempt -eq 2 ]; then
      echo "FAILED: the window manager $wm exited before it took the screen"
      exit 1
    fi
  done
fi

failed=0
for scenario in "${scenarios[@]}"; do
  echo "== $scenario"
  if ! "$tour" "$scenario" --shots "$shots/$scenario"; then
    echo "FAILED: $scenario"
    failed=1
  fi
done
exit $failed
