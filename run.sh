#!/usr/bin/env bash
# Installs what is missing, builds, prepares the settings and shared data folders with an empty
# test database, and runs the instrument console against the built-in instrument simulator.
# Extra arguments go to instrument-console (for a real instrument: --com N, or --help).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target sarnix-setup instrument-console sarnix-analyze sarnix-frames instrument-sim
build/tools/sarnix-setup/sarnix-setup
if [ $# -gt 0 ]; then
  exec build/tools/instrument-console/instrument-console "$@"
fi
exec build/tools/instrument-console/instrument-console --sim --seconds 10
