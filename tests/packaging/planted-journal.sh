#!/usr/bin/env bash
# What one operator can put beside the shared database for the others' programs to trip on: a
# rollback journal that looks like a crash's and names a "super-journal" to delete (a file of
# root's, a file of another operator's), and a FIFO in the journal's place. Root's set-up as the
# postinst runs it, and another operator's console and analysis, delete nothing, wait on
# nothing, and name the journal or FIFO they found. The planting operator is another account
# (nobody) sharing only the folder's group, so this runs as root only (skipped otherwise).
#
#   planted-journal.sh SARNIX-SETUP INSTRUMENT-CONSOLE SARNIX-ANALYZE
set -euo pipefail
setup=$1 console=$2 analyze=$3

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1 ||
  ! getent group nogroup >/dev/null; then
  echo "skipped: needs root, setpriv and the account nobody"
  exit 77
fi
root=$(mktemp -d "${TMPDIR:-/tmp}/planted-journal-XXXXXX")
trap 'rm -rf "$root"' EXIT
chmod 755 "$root"
common=$root/var-lib-sarnix
database="$common/VTQ/Sarnix Vuzi Pro/Sarnix.MDB"
journal="$database-journal"
export SARNIX_COMMON_DATA_DIR=$common SARNIX_MACHINE_REGISTRY=$root/machine.reg
unset XDG_CONFIG_HOME XDG_DATA_HOME
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$root/anna" "$root/etc" "$common"
chgrp 100 "$common" && chmod 2775 "$common"  # "users": the one group nobody shares with root
chmod 700 "$root/etc" "$root/anna"
echo "root:*:20000:0:99999:7:::" >"$root/etc/shadow" && chmod 600 "$root/etc/shadow"
echo "four years of work" >"$root/anna/thesis.txt"
"$setup" --system >"$root/setup.log" 2>&1 || { cat "$root/setup.log"; fail "the first sarnix-setup --system"; }
[ -f "$database" ] || fail "no database: $(cat "$root/setup.log")"
as_operator=(setpriv --reuid=nobody --regid=nogroup --groups=100 --)

# The journal: 512 bytes whose first is not zero, the name, its length and byte sum (32-bit
# big-endian) and the journal's magic number.
be32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((($1 >> 24) & 255)) $((($1 >> 16) & 255)) $((($1 >> 8) & 255)) $(($1 & 255)); }
plant_journal() {  # the file the journal names
  local named=$1 sum=0 i code
  for ((i = 0; i < ${#named}; i++)); do
    printf -v code '%d' "'${named:i:1}"
    sum=$((sum + code))
  done
  { head -c 512 /dev/zero | tr '\0' X; printf '%s' "$named"
    printf '%b' "$(be32 ${#named})$(be32 $sum)\\xd9\\xd5\\x05\\xf9\\x20\\xa1\\x63\\xd7"; } >"$root/journal.bytes"
  chmod 644 "$root/journal.bytes"
  "${as_operator[@]}" cp "$root/journal.bytes" "$journal"
}
console_run() { HOME=$root/anna timeout -k 5 20 "$console" --run "{Quick Vuzi Function Test}" --fast --product Flour --batch B1; }
analysis() { HOME=$root/anna timeout -k 5 20 "$analyze" "$database" --sample-id 1; }

# Root's set-up at an upgrade, with the journal naming root's file.
plant_journal "$root/etc/shadow"
# It names the journal, which the next operator's program would play back, for the administrator.
status=0
"$setup" --system >"$root/setup2.log" 2>&1 || status=$?
{ [ "$status" -eq 1 ] && grep -q "^not usable: .*\"$journal\" is the journal of a write that did not finish" "$root/setup2.log"; } ||
  { cat "$root/setup2.log"; fail "sarnix-setup --system does not name the journal (exit code $status)"; }
[ -f "$root/etc/shadow" ] || fail "root's set-up deleted the file the planted journal named"
# Another operator's console and analysis, with the journal naming that operator's file.
rm -f "$journal"
plant_journal "$root/anna/thesis.txt"
console_run >"$root/run.log" 2>&1 || { cat "$root/run.log"; fail "the console run with the journal"; }
[ -f "$root/anna/thesis.txt" ] || fail "the console deleted the file the planted journal named"
rm -f "$journal"
plant_journal "$root/anna/thesis.txt"
analysis >"$root/analysis.log" 2>&1 || { cat "$root/analysis.log"; fail "the analysis with the journal"; }
[ -f "$root/anna/thesis.txt" ] || fail "the analysis deleted the file the planted journal named"

# A FIFO in the journal's place: each program ends at once; the operator's programs name it.
rm -f "$journal"
"${as_operator[@]}" mkfifo -m 664 "$journal"
start=$SECONDS
# timeout's status when it had to stop the program (124), or to kill it (137: the console once
# ignored SIGTERM while it waited).
timed_out() { [ "$1" -eq 124 ] || [ "$1" -eq 137 ]; }
status=0
timeout -k 5 20 "$setup" --system >"$root/setup3.log" 2>&1 || status=$?
! timed_out "$status" || fail "sarnix-setup --system waits on the FIFO"
status=0
console_run >"$root/run-fifo.log" 2>&1 || status=$?
! timed_out "$status" || fail "the console waits on the FIFO"
[ "$status" -ne 0 ] || fail "the console stored a test with a FIFO at the journal's name"
grep -q "$journal.*FIFO" "$root/run-fifo.log" || { cat "$root/run-fifo.log"; fail "the console does not name the FIFO"; }
# Said once: "cannot" comes once before the reason, not again from each layer on the way.
[ "$(grep "$journal.*FIFO" "$root/run-fifo.log" | head -n 1 | grep -oi 'cannot' | wc -l)" -eq 1 ] ||
  { cat "$root/run-fifo.log"; fail "the console says \"cannot\" more than once"; }
status=0
analysis >"$root/analysis-fifo.log" 2>&1 || status=$?
! timed_out "$status" || fail "the analysis waits on the FIFO"
grep -q "$journal.*FIFO" "$root/analysis-fifo.log" || { cat "$root/analysis-fifo.log"; fail "the analysis does not name the FIFO"; }
[ $((SECONDS - start)) -lt 10 ] || fail "the three programs took $((SECONDS - start)) s with the FIFO"
echo "a planted journal deleted nothing and a FIFO at its name held up nothing"
