#!/usr/bin/env bash
# The console's test and its analysis as ./run.sh --console runs them (tools/console-demo.sh),
# on a machine with the common data folder and on one without: the analysis is of the data set
# the console just stored, read from the database it stored it in. The other database holds a
# data set of its own beforehand, so that reading the wrong one would not go unnoticed.
#
#   console-demo-folders.sh CONSOLE-DEMO SARNIX-SETUP INSTRUMENT-CONSOLE SARNIX-ANALYZE
set -euo pipefail
demo=$1 setup=$2 console=$3 analyze=$4

root=$(mktemp -d "${TMPDIR:-/tmp}/console-demo-XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unset XDG_CONFIG_HOME XDG_DATA_HOME
export SARNIX_MACHINE_REGISTRY=$root/machine.reg
sub="VTQ/Sarnix Vuzi Pro"

for place in common own; do
  home=$root/$place-home common=$root/$place-common
  mkdir -p "$home"
  own="$home/.local/share/$sub"
  if [ "$place" = common ]; then
    mkdir -p "$common"
    used="$common/$sub" other="$own"
  else
    used="$own" other="$root/elsewhere/$sub"
  fi
  # A data set of another product in the database not meant.
  HOME=$home SARNIX_COMMON_DATA_DIR=$common "$setup" --shared-folder "$other" >"$root/$place-setup.log" ||
    { cat "$root/$place-setup.log"; fail "sarnix-setup of $other"; }
  HOME=$home SARNIX_COMMON_DATA_DIR=$common "$console" --run "{Quick Vuzi Function Test}" --fast --db "$other" \
    --product Elsewhere >"$root/$place-other.log" 2>&1 || { cat "$root/$place-other.log"; fail "the run into $other"; }

  HOME=$home SARNIX_COMMON_DATA_DIR=$common "$demo" "$setup" "$console" "$analyze" >"$root/$place.log" 2>&1 ||
    { cat "$root/$place.log"; fail "the console demo with the $place folder ended with $?"; }
  grep -qx "Test database: $used/Sarnix.MDB" "$root/$place.log" ||
    { cat "$root/$place.log"; fail "the console did not store into $used"; }
  id=$(sed -n 's/^SampleID \([0-9]*\) written (Demo \/ .*/\1/p' "$root/$place.log")
  [ -n "$id" ] || { cat "$root/$place.log"; fail "no data set of Demo written"; }
  grep -qx "Analysis of data set $id in $used/Sarnix.MDB:" "$root/$place.log" ||
    { cat "$root/$place.log"; fail "the analysis is not of data set $id in $used"; }
  grep -q "^Consolidation Loci,$id," "$root/$place.log" || { cat "$root/$place.log"; fail "the analysis has no loci"; }
done
echo "the console demo analysed the data set it stored, with and without the common folder"
