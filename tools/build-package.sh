#!/usr/bin/env bash
# Builds the Debian package sarnix-vuzi-pro_<version>_amd64.deb from a build of only what it
# installs (no tests, no benchmarks, no demos), in its own build folder:
#
#   tools/build-package.sh [BUILD_DIR]   (default build-package)
#
# The build's progress goes to standard error, the package's path to standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build-package}")
cmake -S . -B "$build" -G Ninja -DSARNIX_BUILD_TESTS=OFF -DSARNIX_BUILD_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" --target installed_programs >&2
rm -f "$build"/sarnix-vuzi-pro_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/sarnix-vuzi-pro_*_amd64.deb
