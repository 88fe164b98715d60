#!/usr/bin/env bash
# Installs what is missing, builds, prepares the data folders, starts the simulated instrument
# on a pseudo-terminal (unless an FTDI USB converter is attached or --no-sim is given), then the
# program. The simulator is stopped when the program ends.
#
#   ./run.sh               the program with the simulated instrument
#   ./run.sh --no-sim      the program alone (a real instrument on a serial port or converter)
#   ./run.sh --console     a complete flow-function test against the simulator in virtual
#                          time through the console, then its analysis
#   ./run.sh --console ARGS  the instrument console with ARGS (--com N, --sim --seconds 30, --help)
set -euo pipefail
cd "$(dirname "$0")"

mode=program
use_sim=1
console_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --no-sim) use_sim=0 ;;
    --console) mode=console; shift; console_args=("$@"); break ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument $1 (see ./run.sh --help)" >&2; exit 2 ;;
  esac
  shift
done

tools/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null

if [ "$mode" = console ]; then
  cmake --build build --target sarnix-setup instrument-console sarnix-analyze
  console=build/tools/instrument-console/instrument-console
  if [ ${#console_args[@]} -gt 0 ]; then
    build/tools/sarnix-setup/sarnix-setup
    exec "$console" "${console_args[@]}"
  fi
  exec tools/console-demo.sh build/tools/sarnix-setup/sarnix-setup "$console" build/tools/sarnix-analyze/sarnix-analyze
fi

cmake --build build --target sarnix sarnix-setup instrument-sim manual

# The window needs a display: X11 unless the caller chose a platform.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
if [ "$QT_QPA_PLATFORM" = xcb ]; then
  reachable=0
  if [ -n "${DISPLAY:-}" ]; then
    case "$DISPLAY" in
      :*) number=${DISPLAY#:}; number=${number%%.*}; [ -S "/tmp/.X11-unix/X$number" ] && reachable=1 ;;
      *) reachable=1 ;;  # a remote display; the program says so if it cannot reach it
    esac
  fi
  if [ "$reachable" -eq 0 ]; then
    echo "run.sh: no X display is reachable (DISPLAY is '${DISPLAY:-}')." >&2
    echo "  Start it on a desktop, or without a screen: xvfb-run -a ./run.sh" >&2
    exit 1
  fi
fi

# The administrator value lives in the per-machine store. Without the rights to /etc, a
# per-user store stands in, so that the program does not start locked in Secure Mode.
if [ "$(id -u)" -ne 0 ] && [ -z "${SARNIX_MACHINE_REGISTRY:-}" ]; then
  export SARNIX_MACHINE_REGISTRY="${XDG_CONFIG_HOME:-$HOME/.config}/sarnix/machine.reg"
  echo "Per-machine store: $SARNIX_MACHINE_REGISTRY (not root)"
fi
# The program's folder (where the settings seed files are) is the executable's.
build/tools/sarnix-setup/sarnix-setup --program-folder build/app

ftdi_attached() {
  grep -qsx 0403 /sys/bus/usb/devices/*/idVendor
}

sim_pid=
sim_out=$(mktemp)
stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -f "$sim_out" "$sim_out.err"
}
trap stop_sim EXIT

if [ "$use_sim" -eq 1 ] && ftdi_attached; then
  echo "An FTDI USB converter is attached: no simulated instrument."
  use_sim=0
fi
if [ "$use_sim" -eq 1 ]; then
  build/tools/instrument-sim/instrument-sim --pty >"$sim_out" 2>"$sim_out.err" &
  sim_pid=$!
  for _ in $(seq 50); do
    [ "$(wc -l <"$sim_out")" -ge 2 ] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  com=$(sed -n 2p "$sim_out")
  if [ -z "$com" ]; then
    echo "run.sh: the simulated instrument did not start:" >&2
    cat "$sim_out" "$sim_out.err" >&2
    exit 1
  fi
  cat "$sim_out.err"
  echo "Simulated instrument on $com ($(sed -n 1p "$sim_out")): on the Setup page, Search finds it,"
  echo "or choose ${com#COM} under Port and press Connect."
fi

status=0
build/app/sarnix || status=$?
exit "$status"
