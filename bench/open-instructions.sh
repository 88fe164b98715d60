#!/usr/bin/env bash
# The Open's figures in instructions, which do not move with the machine's load: runs
# BM_OpenDataSetOnTheWindow (the session's first Open, then later Opens each after the prepared
# SELECT of the graph's three columns) under valgrind's callgrind, each Open and each SELECT
# counted on its own from the click to rest (bench/app/InstructionCount.h), and prints the first
# Open, the later Opens (median) and the SELECT (median) with their ratios and goals.
#
#   bench/open-instructions.sh [-b BUILD_DIR] [-k KEEP_DIR] [-x]
#
# BUILD_DIR as for run-all.sh; KEEP_DIR keeps the callgrind dumps (one a measured action, for
# callgrind_annotate) instead of a temporary folder. -x runs the program on Qt's xcb platform on
# an Xvfb display of its own (1280x1024x24, no window manager), as on a desktop, instead of the
# offscreen platform.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build=""
keep=""
xcb=""
while getopts "b:k:x" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    k) keep="$OPTARG" ;;
    x) xcb=1 ;;
    *) sed -n '2,13p' "$0" >&2; exit 2 ;;
  esac
done
if [[ -z "$build" ]]; then
  if [[ -d "$root/build-rel/bench" ]]; then build="$root/build-rel"; else build="$root/build"; fi
fi
exe="$build/bench/app/bench_app"
[[ -x "$exe" ]] || { echo "No $exe (configure with -DSARNIX_BUILD_BENCH=ON)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

if [[ -n "$keep" ]]; then
  dir="$keep"
  mkdir -p "$dir"
  rm -f "$dir"/callgrind.out*
else
  dir="$(mktemp -d)"
  trap 'rm -rf "$dir"' EXIT
fi
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
on_platform=(env QT_QPA_PLATFORM=offscreen)
if [[ -n "$xcb" ]]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
  on_platform=(xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb)
fi
"${on_platform[@]}" valgrind --tool=callgrind --instr-atstart=no \
  --callgrind-out-file="$dir/callgrind.out" "$exe" --benchmark_filter='BM_OpenDataSetOnTheWindow/' \
  > "$dir/bench.txt" 2> "$dir/valgrind.txt" || { cat "$dir/valgrind.txt" >&2; exit 1; }
grep -q 'BM_OpenDataSetOnTheWindow' "$dir/bench.txt" && ! grep -q 'error_occurred\|ERROR' "$dir/bench.txt" ||
  { echo "the benchmark failed:" >&2; cat "$dir/bench.txt" >&2; exit 1; }

python3 - "$dir" "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'EOF'
import glob, re, statistics, sys

folder, load_before, load_after = sys.argv[1:4]
counts = {}
for path in glob.glob(folder + "/callgrind.out.*"):
    text = open(path, errors="replace").read()
    trigger = re.search(r"^desc: Trigger: Client Request: (\S+)", text, re.M)
    # "totals" sums the costs dumped; "summary" can fall short of it where the dump follows a
    # start of instrumentation.
    total = re.search(r"^totals: (\d+)", text, re.M) or re.search(r"^summary: (\d+)", text, re.M)
    part = re.search(r"^part: (\d+)", text, re.M)
    if trigger and total:
        counts.setdefault(trigger.group(1), []).append((int(part.group(1)) if part else 0, int(total.group(1))))
first = [n for _, n in sorted(counts.get("first-open", []))]
later = [n for _, n in sorted(counts.get("later-open", []))]
select = [n for _, n in sorted(counts.get("select", []))]
if not (first and later and select):
    sys.exit("no dumps of the Opens were found in " + folder)
sel = statistics.median(select)
M = lambda n: "%.0f M" % (n / 1e6)
print("Instructions (callgrind), load average %s before, %s after" % (load_before, load_after))
print("| figure | instructions | against the SELECT (%s) | goal |" % M(sel))
print("|---|---|---|---|")
print("| first Open of the session | %s | %.2fx | 4x: %s |" % (M(first[0]), first[0] / sel, "met" if first[0] <= 4 * sel else "NOT met"))
med = statistics.median(later)
print("| later Open (median of %d; %s-%s) | %s | %.2fx | 3x: %s |" %
      (len(later), M(min(later)), M(max(later)), M(med), med / sel, "met" if med <= 3 * sel else "NOT met"))
EOF
