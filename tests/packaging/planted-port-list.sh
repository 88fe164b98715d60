#!/usr/bin/env bash
# An outside account tries to give an operator its own instrument. After "su -" or from cron an
# operator has no runtime folder, and the list of COM ports lives in the temporary folder, where
# any account may create names. The outsider (nobody) runs its own simulator on a pseudo-terminal
# and, before the operator (root here) looks, writes lists that map a COM number to it: at the
# name an earlier version read (/tmp/sarnix-comports-0) and as the operator's own folder in the
# temporary folder (a folder, and a link to one). The operator's console does not use them: it
# does not reach the outsider's simulator and says which list it did not use. The operator's own
# simulator on that number is reached through the operator's private folder. Needs root to run as
# another account (nobody); otherwise it is skipped (77).
#
#   planted-port-list.sh INSTRUMENT-CONSOLE INSTRUMENT-SIM
set -euo pipefail
console=$1 sim=$2

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1 ||
  ! getent group nogroup >/dev/null; then
  echo "skipped: an outside account's list needs root, setpriv, the account nobody and the group nogroup"
  exit 77
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/planted-port-list-XXXXXX")
chmod 755 "$root"
tmp=$root/tmp  # the temporary folder of both accounts, as /tmp is: every account's, sticky
mkdir "$tmp"
chmod 1777 "$tmp"
old=/tmp/sarnix-comports-0
planted_old=0
sims=()
cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${sims[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ "$planted_old" -eq 0 ] || rm -f "$old"
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unset XDG_RUNTIME_DIR SARNIX_COMPORTS
export TMPDIR=$tmp HOME=$root/admin
mkdir -p "$HOME"
outsider=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
com=233

# Starts a simulator on COM $com (as the account the arguments say); its device in $pty once it
# has announced it.
start_sim() {  # LOG, [ACCOUNT PREFIX...]
  local log=$1
  shift
  "$@" "$sim" --pty "$com" >"$log" 2>"$log.err" &
  sims+=($!)
  for _ in $(seq 100); do
    [ "$(sed -n 2p "$log")" = "COM$com" ] && { pty=$(head -n 1 "$log"); return; }
    kill -0 "${sims[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  cat "$log" "$log.err" >&2
  fail "the simulator did not start"
}
console_run() {  # LOG: the console's status on COM $com
  local status=0
  "$console" --com "$com" --seconds 1 >"$1" 2>&1 || status=$?
  echo "$status"
}

start_sim "$root/outsider-sim.log" "${outsider[@]}"
plant='printf "COM%s=%s\n" "$2" "$3" >"$1"'
# The name an earlier version read without a runtime folder (only when nobody has it).
if [ ! -e "$old" ] && "${outsider[@]}" sh -c "$plant" sh "$old" "$com" "$pty"; then planted_old=1; fi

# The operator's folder made first by the outsider, with the list in it.
"${outsider[@]}" mkdir -m 700 "$tmp/sarnix-0"
"${outsider[@]}" sh -c "$plant" sh "$tmp/sarnix-0/sarnix-comports" "$com" "$pty"
status=$(console_run "$root/planted-folder.log")
[ "$status" -ne 0 ] || { cat "$root/planted-folder.log"; fail "the operator's console used the outsider's simulator"; }
grep -qF "The list of COM ports was not used: the folder \"$tmp/sarnix-0\" belongs to another account." \
  "$root/planted-folder.log" || { cat "$root/planted-folder.log"; fail "the console does not say which list it did not use"; }

# The operator's folder as the outsider's link to its own folder.
"${outsider[@]}" sh -c 'mv "$1" "$1.real" && ln -s "$1.real" "$1"' sh "$tmp/sarnix-0"
status=$(console_run "$root/planted-link.log")
[ "$status" -ne 0 ] || { cat "$root/planted-link.log"; fail "the operator's console followed the outsider's link"; }
grep -qF "The list of COM ports was not used: \"$tmp/sarnix-0\" is a link or not a folder." "$root/planted-link.log" ||
  { cat "$root/planted-link.log"; fail "the console does not say which list it did not use"; }
[ "$(cat "$tmp/sarnix-0.real/sarnix-comports")" = "COM$com=$pty" ] || fail "the outsider's list was changed"

# Without the plants the operator's own simulator on that number, registered in the folder the
# operator's tools make, is reached.
rm -rf "$tmp/sarnix-0" "$tmp/sarnix-0.real"
kill "${sims[0]}"
wait "${sims[0]}" 2>/dev/null || true
start_sim "$root/operator-sim.log"
[ "$(stat -c '%U %a' "$tmp/sarnix-0")" = "root 700" ] || fail "the operator's folder is $(stat -c '%U %a' "$tmp/sarnix-0")"
status=$(console_run "$root/own.log")
[ "$status" -eq 0 ] || { cat "$root/own.log"; fail "the operator's console did not reach the operator's simulator"; }

echo "an outside account's lists of COM ports are not used; the operator's own is"
