#!/usr/bin/env bash
# Runs every fuzz target of a build folder for a few seconds on its corpus folder, so the
# targets stay buildable and running. New inputs go to a throwaway folder; the checked-in
# corpus is only read. Exits 1 when a target crashes, leaks, times out or cannot start (its
# output is shown, and the input that failed is kept in the target's failures folder under
# the build folder), or when the build has no fuzz target.
#
#   tests/fuzz/run-briefly.sh BUILD_FOLDER [SECONDS_EACH]
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:?usage: $0 BUILD_FOLDER [SECONDS_EACH]}
seconds=${2:-5}
corpora=tests/fuzz/corpus

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
failed=0 ran=0
for folder in "$corpora"/fuzz_*/; do
  name=$(basename "$folder")
  target=$build/tests/fuzz/$name
  if [ ! -x "$target" ]; then
    echo "FAILED: $name was not built ($target)"
    failed=1
    continue
  fi
  mkdir -p "$work/$name" "$build/fuzz-failures/$name"
  start=$(date +%s)
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
       -artifact_prefix="$build/fuzz-failures/$name/" "$work/$name" "$folder" >"$work/$name.log" 2>&1; then
    echo "$name: $(grep -o 'Done [0-9]* runs' "$work/$name.log" | tail -n 1) in $(( $(date +%s) - start )) s"
  else
    echo "FAILED: $name"
    tail -n 60 "$work/$name.log"
    failed=1
  fi
  ran=$((ran + 1))
done
if [ "$ran" -eq 0 ]; then
  echo "FAILED: no corpus folder under $corpora"
  failed=1
fi
exit $failed
