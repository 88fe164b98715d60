#!/usr/bin/env bash
# Installs what is missing, builds, prepares the settings and shared data folders with the test
# database, then runs a complete flow-function test against the built-in instrument simulator
# (in virtual time) into that database and analyses the new data set.
# With arguments, runs the instrument console with them instead (for example --com N for an
# instrument on a serial port, --sim --seconds 30 to watch the simulator's readings, --help).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target sarnix-setup instrument-console sarnix-analyze sarnix-frames instrument-sim
build/tools/sarnix-setup/sarnix-setup
console=build/tools/instrument-console/instrument-console
if [ $# -gt 0 ]; then
  exec "$console" "$@"
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$console" --run "{Quick Vuzi Function Test}" --fast | tee "$log"
sample_id=$(sed -n 's/^SampleID \([0-9]*\) written.*/\1/p' "$log" | tail -n 1)
database="${XDG_DATA_HOME:-$HOME/.local/share}/VTQ/Sarnix Vuzi Pro/Sarnix.MDB"
echo
echo "Analysis of data set $sample_id in $database:"
build/tools/sarnix-analyze/sarnix-analyze "$database" --sample-id "$sample_id"
