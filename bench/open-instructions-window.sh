#!/usr/bin/env bash
# The Open's figures in instructions as the user meets them: the real program `sarnix` on an
# Xvfb display of its own with no window manager, under valgrind's callgrind, driven by clicks
# (xdotool). On folders of its own (sarnix-setup, then the data set of 10^5 readings the Open
# benchmarks open, written by `bench_app --write-open-data-set`), the program is started with
# instrumentation off; on the Analysis page, with instrumentation on, each Open is counted from
# the click on Open's tool button to rest (the program's processor time standing still): the
# data set chosen in the open-data dialog and its Open button clicked, "Do you want to display
# the Raw Data?" answered by a click on Yes. The session's first Open, then later Opens (Open
# again, the data set still shown), each in a callgrind dump of its own; the idle program is
# counted as well, for the instructions the waits for the dialogs may hold. With -m the program
# runs without valgrind and the script gives the resident memory the session's first Open adds
# instead (VmRSS and the anonymous memory of /proc/PID/smaps_rollup, at rest on the Analysis page
# before the click on Open and at rest after Yes), beside the readings as doubles (13 a row).
#
#   bench/open-instructions-window.sh [-b BUILD_DIR] [-k KEEP_DIR] [-n LATER_OPENS] [-r READINGS] [-m]
#
# BUILD_DIR as for run-all.sh (it needs app/sarnix, tools/sarnix-setup/sarnix-setup and
# bench/app/bench_app); KEEP_DIR keeps the callgrind dumps (first-open, later-open-<n>, idle)
# for callgrind_annotate instead of a temporary folder; READINGS the data set's readings (10^5 when
# not given). Compare with bench/open-instructions.sh.
# Exits 77 (skipped) when valgrind, Xvfb or xdotool is missing.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="" keep="" later=3 memory="" rows=""
while getopts "b:k:n:r:m" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    k) keep="$OPTARG" ;;
    n) later="$OPTARG" ;;
    r) rows="$OPTARG" ;;
    m) memory=1 ;;
    *) sed -n '16,22p' "$0" >&2; exit 2 ;;
  esac
done
if [[ -z "$build" ]]; then
  if [[ -d "$root/build-rel/bench" ]]; then build="$root/build-rel"; else build="$root/build"; fi
fi
for tool in valgrind callgrind_control Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
program="$build/app/sarnix" setup="$build/tools/sarnix-setup/sarnix-setup" bench="$build/bench/app/bench_app"
for exe in "$program" "$setup" "$bench"; do
  [[ -x "$exe" ]] || { echo "No $exe (build the targets sarnix, sarnix-setup and bench_app)" >&2; exit 1; }
done

work="$(mktemp -d)"
if [[ -n "$keep" ]]; then
  dir="$keep"
  mkdir -p "$dir"
  rm -f "$dir"/callgrind.out* "$dir"/*.cg
else
  dir="$work/dumps"
  mkdir -p "$dir"
fi
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The program's folders, all below the work folder: settings, data, documents, the per-machine
# store, the serial ports' map, the single-copy guard; the program folder holds a copy of the
# executable (its folder is where the settings are seeded from).
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_DOCUMENTS_DIR="$work/documents" \
  XDG_RUNTIME_DIR="$work/runtime" SARNIX_COMMON_DATA_DIR="$work/no-common-folder" \
  SARNIX_MACHINE_REGISTRY="$work/machine.reg" SARNIX_COMPORTS="$work/comports"
mkdir -p "$work/program" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_DOCUMENTS_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$program" "$work/program/sarnix"
"$setup" --program-folder "$work/program/" >"$work/setup.txt" || { cat "$work/setup.txt" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen "$bench" "--write-open-data-set=$XDG_DATA_HOME/VTQ/Sarnix Vuzi Pro/" ${rows:+"--rows=$rows"}

displayfd="$work/display"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$displayfd" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do
  [[ -s "$displayfd" ]] && break
  sleep 0.1
done
[[ -s "$displayfd" ]] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n1 "$displayfd")"
export DISPLAY
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

if [[ -n "$memory" ]]; then
  "$work/program/sarnix" >"$work/program.txt" 2>"$work/valgrind.txt" &
else
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$dir/callgrind.out" \
    "$work/program/sarnix" >"$work/program.txt" 2>"$work/valgrind.txt" &
fi
pid=$!
pids+=("$pid")

fail() {
  echo "$*" >&2
  tail -n 20 "$work/valgrind.txt" >&2
  exit 1
}
# The processor time the program has spent (clock ticks): it stands still at rest.
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# Waits until the program has spent no processor time for 2 s.
rest() {
  local last now still=0
  last=$(ticks)
  while ((still < 10)); do
    sleep 0.2
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    now=$(ticks)
    if [[ "$now" == "$last" ]]; then still=$((still + 1)); else still=0; last=$now; fi
  done
}
# The visible window whose title holds $1 (waits up to 120 s for it).
window() {
  local id=""
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [[ -n "$id" ]] && break
    sleep 0.2
  done
  [[ -n "$id" ]] || fail "no window \"$1\" showed"
  echo "$id"
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# The program's resident memory in kB: VmRSS, then the anonymous memory (the heap's and the
# other private memory's pages).
resident() {
  echo "$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status") $(awk '/^Anonymous:/ {print $2}' "/proc/$pid/smaps_rollup")"
}

# Positions in the program's pixels, in the main window (placed at its own place: no window
# manager) and in the dialogs, as laid out on this 1600x900 screen.
main=$(window "Sarnix Vuzi Pro")
rest
click "$main" 94 76            # the Analysis page's tab
rest
[[ -n "$memory" ]] || callgrind_control -i on "$pid" >/dev/null 2>&1
rest

# One Open, counted from the click on Open (at $1 $2 in the main window) to rest, dumped as $3
# (without a dump with -m).
open() {
  [[ -n "$memory" ]] || callgrind_control -z "$pid" >/dev/null 2>&1
  click "$main" "$1" "$2"
  local dialog box
  dialog=$(window "Open Stress Data File")
  click "$dialog" 186 74       # sample "1" in the list of sample numbers
  click "$dialog" 497 275      # Open
  box=$(window "Confirm")
  click "$box" 165 60          # Yes
  rest
  [[ -z "$memory" ]] || return 0
  callgrind_control -d "$3" "$pid" >/dev/null 2>&1
  local dump
  dump=$(ls -t "$dir"/callgrind.out.* | head -n1)
  grep -q "^desc: Trigger: .*$3" "$dump" || fail "no dump of $3"
  mv "$dump" "$dir/$3.cg"
}
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
if [[ -n "$memory" ]]; then
  before=$(resident)
  open 38 774 first-open
  after=$(resident)
  kill "$pid"
  python3 - "$before" "$after" "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)" "${rows:-100000}" <<'EOF'
import sys
before, after = [list(map(int, a.split())) for a in sys.argv[1:3]]
readings = int(sys.argv[5]) * 13 * 8
print("Resident memory of the real program through the window, load average %s before, %s after" % (sys.argv[3], sys.argv[4]))
print("| the session's first Open of %s readings (%.1f MB as doubles) | before | after | added | ratio to the readings |" % (sys.argv[5], readings / 1e6))
print("|---|---|---|---|---|")
for name, b, a in (("VmRSS", before[0], after[0]), ("anonymous (smaps_rollup)", before[1], after[1])):
    print("| %s | %.2f MB | %.2f MB | %.2f MB | %.3fx |" % (name, b * 1024 / 1e6, a * 1024 / 1e6, (a - b) * 1024 / 1e6, (a - b) * 1024 / readings))
EOF
  exit 0
fi
# Open's tool button sits lower before a data set is shown (no warning panel below it).
open 38 774 first-open
for n in $(seq "$later"); do open 38 726 "later-open-$n"; done
# The program idle on the page for 10 s, for the share of the waits.
callgrind_control -z "$pid" >/dev/null 2>&1
sleep 10
callgrind_control -d idle-10s "$pid" >/dev/null 2>&1
mv "$(ls -t "$dir"/callgrind.out.* | head -n1)" "$dir/idle-10s.cg"
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"
kill "$pid"

python3 - "$dir" "$later" "$load_before" "$load_after" <<'EOF'
import re, statistics, sys

folder, later, load_before, load_after = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
def total(name):
    text = open("%s/%s.cg" % (folder, name), errors="replace").read()
    m = re.search(r"^totals: (\d+)", text, re.M) or re.search(r"^summary: (\d+)", text, re.M)
    if not m: sys.exit("no total in " + name)
    return int(m.group(1))
first = total("first-open")
opens = [total("later-open-%d" % n) for n in range(1, later + 1)]
idle = total("idle-10s")
M = lambda n: "%.1f M" % (n / 1e6)
print("Instructions (callgrind) of the real program through the window, load average %s before, %s after" % (load_before, load_after))
print("| figure | instructions |")
print("|---|---|")
print("| first Open of the session | %s |" % M(first))
print("| later Open (median of %d; %s-%s) | %s |" % (len(opens), M(min(opens)), M(max(opens)), M(statistics.median(opens))))
print("| the program idle for 10 s | %s |" % M(idle))
EOF
