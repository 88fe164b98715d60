#!/usr/bin/env bash
# Builds everything and runs every test. SARNIX_SANITIZE=ON builds with ASan and UBSan;
# SARNIX_BUILD_BENCH=ON builds the benchmark programs too (left out by default).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
sanitize=${SARNIX_SANITIZE:-OFF}
bench=${SARNIX_BUILD_BENCH:-OFF}
build=build
[ "$sanitize" = ON ] && build=build-asan
cmake -S . -B "$build" -G Ninja -DSARNIX_SANITIZE="$sanitize" -DSARNIX_BUILD_BENCH="$bench" >/dev/null
start=$(date +%s)
cmake --build "$build"
echo "Built in $(( $(date +%s) - start )) s"
start=$(date +%s)
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
echo "Tests run in $(( $(date +%s) - start )) s"
