#!/usr/bin/env bash
# The build budget on a small machine: clones the current commit into a temporary folder and
# builds it with an empty compiler cache on two cores (taskset, two jobs): the sanitizer build
# and its tests (what CI runs), then the same build again in a fresh build folder with the cache
# warm; then the normal build the same way. Prints configure, build and test times,
# the processor time, the cache's hit rate and the load of the machine.
#
#   tools/build-budget.sh [--cores 0,1] [--jobs 2] [--keep] [sanitize|normal]...
#
# With no build named, both are measured. --keep leaves the clone, the cache, the logs and each
# pass's .ninja_log (<build>-<pass>.ninja_log, every step's time) in place.
set -euo pipefail

cores=0,1
jobs=2
keep=0
builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    sanitize|normal) builds+=("$1"); shift ;;
    *) echo "usage: $0 [--cores LIST] [--jobs N] [--keep] [sanitize|normal]..." >&2; exit 2 ;;
  esac
done
[ ${#builds[@]} -eq 0 ] && builds=(sanitize normal)

root=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$root" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/sarnix-budget.XXXXXX")
cleanup() { [ "$keep" = 1 ] || [ -e "$work/failed" ] && echo "kept $work" || rm -rf "$work"; }
trap cleanup EXIT

git clone -q --no-hardlinks "$root" "$work/src"
git -C "$work/src" checkout -q "$commit"
# An empty cache of its own; the build sets the sloppiness its precompiled headers need.
export CCACHE_DIR=$work/ccache
export CCACHE_BASEDIR=$work/src
export CCACHE_MAXSIZE=20G
unset CCACHE_DISABLE CCACHE_RECACHE CCACHE_SLOPPINESS || true
export TIMEFORMAT=%R
pin=(taskset -c "$cores")

echo "commit     $(git -C "$root" log -1 --format='%h %s' | cut -c1-70)"
echo "machine    $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
     "$(free -g | awk '/^Mem:/ {print $2}') GB"
echo "pinned to  cores $cores, $jobs jobs; ccache $(ccache --version | head -1 | awk '{print $3}'), empty"
echo "load       $(cut -d' ' -f1-3 /proc/loadavg) at start"

# Runs a command pinned to the cores and prints its wall time and the processor time it and its
# children took, in seconds ("wall cpu"). On a machine others use, the processor time shows
# what the wall time would be on two idle cores (about half of it).
seconds() {
  local log=$1
  shift
  local TIMEFORMAT='%R %U %S' times
  if ! times=$( { time "${pin[@]}" "$@" >>"$log" 2>&1; } 2>&1); then
    echo "FAILED: $* (see $log)" >&2
    touch "$work/failed"
    return 1
  fi
  awk '{ printf "%d %d", $1 + 0.5, $2 + $3 + 0.5 }' <<<"$times"
}

hit_rate() {
  ccache --print-stats | awk -F'\t' '
    $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hit += $2 }
    $1 == "cache_miss" { miss += $2 }
    END { if (hit + miss > 0) printf "%d %% of %d", 100 * hit / (hit + miss), hit + miss; else print "-" }'
}

# measure <build> <pass>: configure, build and (cold pass) test one build in a fresh folder.
measure() {
  local kind=$1 pass=$2 dir flags log
  case "$kind" in
    sanitize) dir=build-asan; flags=(-DSARNIX_SANITIZE=ON) ;;
    normal) dir=build; flags=(-DSARNIX_SANITIZE=OFF) ;;
  esac
  log=$work/$kind-$pass.log
  rm -rf "${work:?}/src/$dir"
  ccache --zero-stats >/dev/null
  local load_before configure build test="- -" hits
  load_before=$(cut -d' ' -f1 /proc/loadavg)
  configure=$(seconds "$log" cmake -S "$work/src" -B "$work/src/$dir" -G Ninja "${flags[@]}" \
                -DSARNIX_BUILD_BENCH=OFF)
  build=$(seconds "$log" cmake --build "$work/src/$dir" --parallel "$jobs")
  # Ninja's log of each step's time, kept apart: the next pass builds in the same folder.
  cp "$work/src/$dir/.ninja_log" "$work/$kind-$pass.ninja_log" 2>/dev/null || true
  hits=$(hit_rate)
  if [ "$pass" = cold ]; then
    # Like test.sh: CTest runs as many tests at once as there are cores to run on.
    test=$(seconds "$log" ctest --test-dir "$work/src/$dir" --output-on-failure -j "$jobs") || test="failed -"
  fi
  read -r configure_wall configure_cpu <<<"$configure"
  read -r build_wall build_cpu <<<"$build"
  read -r test_wall test_cpu <<<"$test"
  local total=$((configure_wall + build_wall + ${test_wall//[!0-9]/0}))
  printf '%-9s %-5s configure %4d s  build %5d s (cpu %5d s)  test %5s s (cpu %5s s)  total %5d s (%d min)  ccache hits %s  load %s -> %s\n' \
    "$kind" "$pass" "$configure_wall" "$build_wall" "$build_cpu" "$test_wall" "$test_cpu" "$total" \
    $(((total + 30) / 60)) "$hits" "$load_before" "$(cut -d' ' -f1 /proc/loadavg)"
}

for kind in "${builds[@]}"; do
  measure "$kind" cold
  measure "$kind" warm
done
echo "load       $(cut -d' ' -f1-3 /proc/loadavg) at end"
