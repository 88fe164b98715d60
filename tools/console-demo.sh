#!/usr/bin/env bash
# What ./run.sh --console does once the tools are built: the set-up of the data folders, a
# complete flow-function test against the simulator in virtual time through the console, then
# the analysis of the data set the console stored, read from the database it stored it in (the
# console names it: the machine's common folder when it exists, else the user's own).
#
#   tools/console-demo.sh SARNIX-SETUP INSTRUMENT-CONSOLE SARNIX-ANALYZE
set -euo pipefail
setup=$1 console=$2 analyze=$3

"$setup"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$console" --run "{Quick Vuzi Function Test}" --fast | tee "$log"
sample_id=$(sed -n 's/^SampleID \([0-9]*\) written.*/\1/p' "$log" | tail -n 1)
database=$(sed -n 's/^Test database: //p' "$log" | tail -n 1)
if [ -z "$sample_id" ] || [ -z "$database" ]; then
  echo "console-demo: the console did not say which data set it stored where." >&2
  exit 1
fi
echo
echo "Analysis of data set $sample_id in $database:"
exec "$analyze" "$database" --sample-id "$sample_id"
