#!/usr/bin/env bash
# Operator B keeps a link of B's own in the shared data folder, to a private database of B's;
# operator A moves the shared VTQ folder away and renames B's link onto its name. B's console
# refuses the link by its name and writes nothing into B's private database. An administrator's
# link in a folder of theirs nobody else may write, leading to the common data folder, works for
# B's console and for root's set-up; root's own link to an archive in the common folder, renamed
# onto VTQ by A, is followed by neither. B is nobody and A daemon, sharing only the folder's group
# with each other, so this runs as root only (skipped otherwise).
#
#   moved-link.sh SARNIX-SETUP INSTRUMENT-CONSOLE
set -euo pipefail
setup=$1 console=$2

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1 ||
  ! id daemon >/dev/null 2>&1 || ! getent group nogroup >/dev/null; then
  echo "skipped: needs root, setpriv and the accounts nobody and daemon"
  exit 77
fi
root=$(mktemp -d "${TMPDIR:-/tmp}/moved-link-XXXXXX")
trap 'rm -rf "$root"' EXIT
chmod 755 "$root"
common=$root/var-lib-sarnix
export SARNIX_MACHINE_REGISTRY=$root/machine.reg
unset XDG_CONFIG_HOME XDG_DATA_HOME SARNIX_COMMON_DATA_DIR
fail() { echo "FAIL: $*" >&2; exit 1; }
as_b=(setpriv --reuid=nobody --regid=nogroup --groups=100 --)
as_a=(setpriv --reuid=daemon --regid=daemon --groups=100 --)

mkdir -p "$common" "$root/ben/private-db"
chgrp 100 "$common" && chmod 2775 "$common"  # "users": the one group the operators share
chown -R nobody "$root/ben" && chmod 700 "$root/ben/private-db"
SARNIX_COMMON_DATA_DIR=$common "$setup" --system >"$root/setup.log" 2>&1 ||
  { cat "$root/setup.log"; fail "root's sarnix-setup --system"; }
# B's own database, made by B's set-up in a folder of B's own.
HOME=$root/ben SARNIX_COMMON_DATA_DIR=$root/ben/private-db "${as_b[@]}" "$setup" >"$root/private.log" 2>&1 ||
  { cat "$root/private.log"; fail "B's own sarnix-setup"; }
private="$root/ben/private-db/VTQ/Sarnix Vuzi Pro/Sarnix.MDB"
[ -f "$private" ] || fail "no private database: $(cat "$root/private.log")"
before=$(sha256sum "$private")

console_run() {  # the common data folder: the console's run as B
  HOME=$root/ben SARNIX_COMMON_DATA_DIR=$1 "${as_b[@]}" timeout -k 5 60 "$console" \
    --run "{Quick Vuzi Function Test}" --fast --product Flour --batch B1
}

# B's link, moved onto the shared folder's name by A.
"${as_b[@]}" ln -s "$root/ben/private-db/VTQ" "$common/opB-shortcut"
"${as_a[@]}" mv "$common/VTQ" "$common/VTQ.moved"
"${as_a[@]}" mv "$common/opB-shortcut" "$common/VTQ"
if console_run "$common" >"$root/moved.log" 2>&1; then
  cat "$root/moved.log"
  fail "B's console ran a test through B's own link that A moved onto $common/VTQ"
fi
grep -qF "\"$common/VTQ\"" "$root/moved.log" || { cat "$root/moved.log"; fail "the refusal does not name $common/VTQ"; }
[ "$(sha256sum "$private")" = "$before" ] || fail "B's private database was written through the moved link"

# The administrator's (A's) link to the common folder in a folder of A's nobody else may write.
rm "$common/VTQ" && mv "$common/VTQ.moved" "$common/VTQ"
mkdir "$root/lab" && chown daemon "$root/lab" && chmod 755 "$root/lab"
"${as_a[@]}" ln -s "$common" "$root/lab/current"
console_run "$root/lab/current" >"$root/admin.log" 2>&1 ||
  { cat "$root/admin.log"; fail "B's console through the administrator's link"; }
grep -q "^SampleID [0-9]* written" "$root/admin.log" || { cat "$root/admin.log"; fail "no data set written"; }
SARNIX_COMMON_DATA_DIR=$root/lab/current "$setup" --system >"$root/system.log" 2>&1 ||
  { cat "$root/system.log"; fail "root's sarnix-setup --system through the administrator's link"; }
if grep -E "^not usable" "$root/system.log"; then fail "root's set-up refused the administrator's link"; fi
# Root's link to last year's archive in the common folder, which any operator may rename: A moves
# the shared VTQ folder away and root's link onto its name. Neither B's console nor root's set-up
# follows it, and the archive keeps every byte.
cp -a "$common/VTQ" "$root/archive" && chmod 755 "$root/archive"
archived=$(find "$root/archive" -type f -exec sha256sum {} + | sort)
ln -s "$root/archive" "$common/VTQ-2025"
"${as_a[@]}" mv "$common/VTQ" "$common/VTQ.moved"
"${as_a[@]}" mv "$common/VTQ-2025" "$common/VTQ"
if console_run "$common" >"$root/archive.log" 2>&1; then
  cat "$root/archive.log"
  fail "B's console ran a test through root's archive link that A renamed onto $common/VTQ"
fi
grep -qF "\"$common/VTQ\"" "$root/archive.log" || { cat "$root/archive.log"; fail "the refusal does not name $common/VTQ"; }
status=0
SARNIX_COMMON_DATA_DIR=$common "$setup" --system >"$root/archive-setup.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$root/archive-setup.log"; fail "root's set-up ended with $status through the renamed link"; }
grep -qF "not usable: $common/VTQ is a link" "$root/archive-setup.log" ||
  { cat "$root/archive-setup.log"; fail "root's set-up does not name $common/VTQ"; }
[ "$(find "$root/archive" -type f -exec sha256sum {} + | sort)" = "$archived" ] || fail "the archive was changed"
echo "B's own link moved onto VTQ was refused; the administrator's link works for B and root;" \
  "root's archive link renamed onto VTQ was refused by B and root"
