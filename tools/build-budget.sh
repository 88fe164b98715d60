#!/usr/bin/env bash
# The build budget on a small machine: clones the current commit into a temporary folder and
# builds it with an empty compiler cache on two cores (taskset, two jobs): the sanitizer build
# and its tests (what CI runs), then the same build again in a fresh build folder with the cache
# warm; then the normal build the same way. Prints configure, build and test times,
# the cache's hit rate and the load of the machine.
#
#   tools/build-budget.sh [--cores 0,1] [--jobs 2] [--keep] [sanitize|normal]...
#
# With no build named, both are measured. --keep leaves the clone and the cache in place.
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

# Runs a command pinned to the cores and prints its wall time in seconds.
seconds() {
  local log=$1
  shift
  local start end
  start=$(date +%s.%N)
  if ! "${pin[@]}" "$@" >>"$log" 2>&1; then
    echo "FAILED: $* (see $log)" >&2
    touch "$work/failed"
    return 1
  fi
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%d", e - s + 0.5 }'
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
  local load_before configure build test="-"
  load_before=$(cut -d' ' -f1 /proc/loadavg)
  configure=$(seconds "$log" cmake -S "$work/src" -B "$work/src/$dir" -G Ninja "${flags[@]}" \
                -DSARNIX_BUILD_BENCH=OFF)
  build=$(seconds "$log" cmake --build "$work/src/$dir" --parallel "$jobs")
  local hits
  hits=$(hit_rate)
  if [ "$pass" = cold ]; then
    # Like test.sh: CTest runs as many tests at once as there are cores to run on.
    test=$(seconds "$log" ctest --test-dir "$work/src/$dir" --output-on-failure -j "$jobs") || test="failed"
  fi
  local total=$((configure + build + ${test//[!0-9]/0}))
  printf '%-9s %-5s configure %4d s  build %5d s  test %5s s  total %5d s (%d min)  ccache hits %s  load %s -> %s\n' \
    "$kind" "$pass" "$configure" "$build" "$test" "$total" $(((total + 30) / 60)) "$hits" "$load_before" \
    "$(cut -d' ' -f1 /proc/loadavg)"
}

for kind in "${builds[@]}"; do
  measure "$kind" cold
  measure "$kind" warm
done
echo "load       $(cut -d' ' -f1-3 /proc/loadavg) at end"
