#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DSARNIX_BUILD_TESTS=OFF -DSARNIX_BUILD_BENCH=OFF >/dev/null
cmake --build build
echo "The program itself is not built yet; the libraries built and their tests run with ./test.sh."
