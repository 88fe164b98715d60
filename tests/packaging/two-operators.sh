#!/usr/bin/env bash
# Two operators of one PC, each with a home of their own, share the machine's common data
# folder (set-group-id and group-writable, as the package makes it): the first operator's
# sarnix-setup makes the database there, each operator's console stores a complete test into
# it, and each operator's sarnix-analyze reads the other's data set from it.
# Everything made there must stay writable by the folder's group. Run as root, the second
# operator is a different user (nobody) who shares only the folder's group, so the file
# permissions themselves are tried; otherwise both run under the caller's account.
#
#   two-operators.sh SARNIX-SETUP INSTRUMENT-CONSOLE SARNIX-ANALYZE
set -euo pipefail
setup=$1 console=$2 analyze=$3

root=$(mktemp -d "${TMPDIR:-/tmp}/two-operators-XXXXXX")
trap 'rm -rf "$root"' EXIT
chmod 755 "$root"
common=$root/var-lib-sarnix
database="$common/VTQ/Sarnix Vuzi Pro/Sarnix.MDB"
export SARNIX_COMMON_DATA_DIR=$common SARNIX_MACHINE_REGISTRY=$root/machine.reg
unset XDG_CONFIG_HOME XDG_DATA_HOME

fail() { echo "FAIL: $*" >&2; exit 1; }

# The second operator: another user sharing only the folder's group when we may switch users.
switch=0
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 && getent group nogroup >/dev/null; then
  switch=1
fi
mkdir -p "$root/anna" "$root/ben" "$common"
if [ "$switch" -eq 1 ]; then
  chown nobody "$root/ben"
  chgrp 100 "$common"  # "users": the one group the two accounts share
fi
chmod 2775 "$common"  # as the package's postinst leaves it
group=$(stat -c %g "$common")

# The first operator's own set-up makes the shared data folder and the database in it.
HOME=$root/anna "$setup" >"$root/setup.log" || { cat "$root/setup.log"; fail "sarnix-setup"; }
[ -f "$database" ] || fail "no database in the common folder: $(cat "$root/setup.log")"
as_second=()
[ "$switch" -eq 1 ] && as_second=(setpriv --reuid=nobody --regid=nogroup --groups="$group" --)

run_test() {  # HOME, product: the SampleID the console stored
  local home=$1 product=$2 prefix=()
  [ "$home" = "$root/ben" ] && prefix=("${as_second[@]}")
  HOME=$home "${prefix[@]}" "$console" --run "{Quick Vuzi Function Test}" --fast --product "$product" \
    --batch B1 >"$home/run.log" 2>&1 || { cat "$home/run.log"; fail "the console run of $product"; }
  sed -n 's/^SampleID \([0-9]*\) written.*/\1/p' "$home/run.log" | tail -n 1
}
analyze_as() {  # HOME, SampleID: the analysis succeeds from that operator's account
  local home=$1 id=$2 prefix=()
  [ "$home" = "$root/ben" ] && prefix=("${as_second[@]}")
  HOME=$home "${prefix[@]}" "$analyze" "$database" --sample-id "$id" >"$home/analysis-$id.csv" 2>&1 ||
    { cat "$home/analysis-$id.csv"; fail "$home cannot read data set $id"; }
}

first=$(run_test "$root/anna" "Flour")
second=$(run_test "$root/ben" "Sugar")
[ -n "$first" ] && [ -n "$second" ] || fail "no SampleID written ($first, $second)"
[ "$first" != "$second" ] || fail "both operators' data sets got SampleID $first"

# Each reads the other's data set, and a third run by the first operator goes on after the second.
analyze_as "$root/anna" "$second"
analyze_as "$root/ben" "$first"
grep -q "^Consolidation Loci,$second," "$root/anna/analysis-$second.csv" ||
  fail "the first operator's analysis of the second's data set has no loci"
grep -q "^Consolidation Loci,$first," "$root/ben/analysis-$first.csv" ||
  fail "the second operator's analysis of the first's data set has no loci"
third=$(run_test "$root/anna" "Flour")
[ "$third" != "$first" ] && [ "$third" != "$second" ] || fail "the third data set took an old SampleID ($third)"

# Nothing of the operators' own folders was used for the shared data.
for home in anna ben; do
  [ ! -e "$root/$home/.local/share/VTQ" ] || fail "$home's data went to the user's own folder"
done
# Whatever is in the common folder is the group's to read and write, and folders pass the
# group on to what is made in them.
while IFS= read -r -d '' item; do
  mode=$(stat -c %A "$item")
  [ "${mode:4:2}" = rw ] || fail "$item is $mode: not group-writable"
  [ "$(stat -c %g "$item")" = "$group" ] || fail "$item is not in the folder's group $group"
  if [ -d "$item" ]; then case "${mode:6:1}" in s|S) ;; *) fail "$item is $mode: not set-group-id" ;; esac; fi
done < <(find "$common" -print0)
# The administrator's sarnix-setup --system finds nothing to repair.
HOME=$root/anna "$setup" --system >"$root/system.log" || { cat "$root/system.log"; fail "sarnix-setup --system"; }
if grep -E "^(permissions|group|not usable)" "$root/system.log"; then
  fail "sarnix-setup --system had to repair what the programs made"
fi
echo "two operators stored data sets $first, $second and $third in $database and read each other's"
