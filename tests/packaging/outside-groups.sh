#!/usr/bin/env bash
# An operator whose account is outside the groups the machine's shared things belong to: the
# programs say which group and which command, and none reports success. The common data folder
# belongs to a group the account is not in (as "sarnix" before `adduser OPERATOR sarnix`): the
# window, the console and sarnix-analyze refuse its database naming the group and the command,
# and sarnix-setup does not call it "found" nor end with 0. A serial port of the group dialout:
# the console names the group as the window does. Needs root to run as another account (nobody,
# with no group of its own beyond nogroup); otherwise it is skipped (77).
#
#   outside-groups.sh SARNIX-SETUP INSTRUMENT-CONSOLE SARNIX-ANALYZE SARNIX
set -euo pipefail
setup=$1 console=$2 analyze=$3 program=$4

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1 ||
  ! getent group nogroup >/dev/null || ! getent group dialout >/dev/null; then
  echo "skipped: trying another account's groups needs root, setpriv, the account nobody and the groups nogroup and dialout"
  exit 77
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/outside-groups-XXXXXX")
trap 'rm -rf "$root"' EXIT
chmod 755 "$root"
fail() { echo "FAIL: $*" >&2; exit 1; }
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR
common=$root/common
database="$common/VTQ/Sarnix Vuzi Pro/Sarnix.MDB"
export SARNIX_COMMON_DATA_DIR=$common SARNIX_MACHINE_REGISTRY=$root/machine.reg

# The common folder as the package leaves it, of a group nobody is not in ("users").
mkdir -p "$common" "$root/admin" "$root/ben"
chgrp 100 "$common"
chmod 2775 "$common"
group=$(stat -c %G "$common")
chown nobody "$root/ben"
HOME=$root/admin "$setup" >"$root/setup.log" || { cat "$root/setup.log"; fail "sarnix-setup of the common folder"; }
HOME=$root/admin "$console" --run "{Quick Vuzi Function Test}" --fast >"$root/admin-run.log" 2>&1 ||
  { cat "$root/admin-run.log"; fail "the first operator's run"; }
chmod o+r "$SARNIX_MACHINE_REGISTRY" 2>/dev/null || true

outsider=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
says="The account nobody is not in the group \"$group\""
command="(adduser nobody $group)"
# The output of an account outside the group names the group and the command.
names_group() {  # LOG, WHAT
  grep -qF "$says" "$1" && grep -qF "$command" "$1" ||
    { cat "$1"; fail "$2 does not say that nobody is outside the group $group and how to add it"; }
}

status=0
HOME=$root/ben "${outsider[@]}" "$console" --run "{Quick Vuzi Function Test}" --fast >"$root/console.log" 2>&1 ||
  status=$?
[ "$status" -ne 0 ] || { cat "$root/console.log"; fail "the console stored a test as nobody"; }
names_group "$root/console.log" "the console"

status=0
HOME=$root/ben "${outsider[@]}" "$analyze" "$database" --sample-id 1 >"$root/analyze.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || { cat "$root/analyze.log"; fail "sarnix-analyze ended with 0 as nobody"; }
names_group "$root/analyze.log" "sarnix-analyze"

status=0
HOME=$root/ben "${outsider[@]}" "$setup" >"$root/ben-setup.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || { cat "$root/ben-setup.log"; fail "sarnix-setup ended with 0 as nobody"; }
grep -qx "found: $database" "$root/ben-setup.log" && { cat "$root/ben-setup.log"; fail "sarnix-setup called the database found"; }
names_group "$root/ben-setup.log" "sarnix-setup"

# The window says it on standard error before its message box, which waits for an OK.
mkdir -m 700 "$root/ben/run"
chown nobody "$root/ben/run"
HOME=$root/ben XDG_RUNTIME_DIR=$root/ben/run QT_QPA_PLATFORM=offscreen "${outsider[@]}" "$program" \
  >"$root/window.log" 2>&1 &
window=$!
for _ in $(seq 600); do
  grep -qF "$command" "$root/window.log" && break
  kill -0 "$window" 2>/dev/null || break
  sleep 0.1
done
kill "$window" 2>/dev/null || true
wait "$window" 2>/dev/null || true
names_group "$root/window.log" "the window"

# A serial port of the group dialout, which nobody is not in.
port=$root/ttyFake
: >"$port"
chgrp dialout "$port"
chmod 660 "$port"
printf 'COM7=%s\n' "$port" >"$root/comports"
chmod 644 "$root/comports"
status=0
HOME=$root/ben SARNIX_COMPORTS=$root/comports "${outsider[@]}" "$console" --com 7 --seconds 1 >"$root/port.log" 2>&1 ||
  status=$?
[ "$status" -ne 0 ] || { cat "$root/port.log"; fail "the console ended with 0 on a port nobody may not open"; }
grep -qF "The account nobody is not in the group \"dialout\", which may open $port" "$root/port.log" &&
  grep -qF "(adduser nobody dialout)" "$root/port.log" ||
  { cat "$root/port.log"; fail "the console does not name the group dialout"; }
# Its first refusal line says the permission was refused: no other program holds the port.
grep -qF "Cannot open COM7 (RS-232): Permission to open the port was refused" "$root/port.log" &&
  ! grep -qF "already open" "$root/port.log" ||
  { cat "$root/port.log"; fail "the console does not say that the port's permission was refused"; }

echo "outside the groups $group and dialout, the window, the console, sarnix-analyze and sarnix-setup say so"
