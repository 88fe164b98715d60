#!/usr/bin/env bash
# Runs tour scenarios (as tours-on-display.sh does, with the same arguments) with the desktop's
# accessibility bus running as a screen reader's desktop has it: a private D-Bus session in a
# folder of its own, in which the accessibility bus (at-spi2-core) is started before the program.
# The program then exports its windows there, and the tours read them back through the bus's
# client library (tools/sarnix-tour/read-accessibility-bus.py) beside Qt's own view, while a
# listener follows the program as a screen reader does (so the keys typed go through the bus).
# The session, the listener and the bus end with the run, and the folder is removed.
#
#   screen-reader-on-display.sh --tour PATH/sarnix-tour --shots DIR [--wm openbox] [--screen WxH] SCENARIO...
#
# Exits 77 (skipped) when the D-Bus session, the accessibility bus or its Python client library
# is not installed (tools/install-deps.sh installs them).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${SARNIX_BUS_SESSION:-}" ]; then
  for tool in dbus-run-session dbus-send; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is not installed"
      exit 77
    fi
  done
  launcher=""
  for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher=$candidate && break
  done
  if [ -z "$launcher" ]; then
    echo "SKIPPED: the accessibility bus (at-spi2-core) is not installed"
    exit 77
  fi
  python=${SARNIX_BUS_PYTHON:-/usr/bin/python3}
  [ -x "$python" ] || python=python3
  if ! "$python" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null; then
    echo "SKIPPED: the accessibility bus's Python client library (gir1.2-atspi-2.0, python3-gi) is not installed"
    exit 77
  fi
  folder=$(mktemp -d)
  chmod 700 "$folder"
  # The session's buses put their sockets under the run's own runtime folder, never the user's.
  SARNIX_BUS_SESSION=1 SARNIX_BUS_PYTHON="$python" XDG_RUNTIME_DIR="$folder" \
    dbus-run-session -- "$0" "$@"
  code=$?
  rm -rf "$folder"
  exit $code
fi

# Inside the private session: the accessibility bus started (asking for its address starts it),
# then the program told to export its windows to it whatever the desktop's settings say.
if ! dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null; then
  echo "FAILED: the accessibility bus did not start"
  exit 1
fi
# A screen reader follows the program while it runs (tools/sarnix-tour/follow-accessibility-bus.py
# listens as one does): with a listener on the bus, every key typed goes through the bus before
# the program has it, as on a screen reader's desktop. Waited for until it listens (half a
# minute at most on a busy machine).
ready="$XDG_RUNTIME_DIR/following"
"$SARNIX_BUS_PYTHON" "$here/follow-accessibility-bus.py" "$ready" &
follower=$!
for _ in $(seq 300); do
  [ -s "$ready" ] && break
  kill -0 "$follower" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$ready" ]; then
  echo "FAILED: nothing could follow the program over the accessibility bus"
  kill "$follower" 2>/dev/null
  exit 1
fi
export SARNIX_ACCESSIBILITY_BUS=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
"$here/tours-on-display.sh" "$@"
code=$?
kill "$follower" 2>/dev/null
wait "$follower" 2>/dev/null
exit $code
