#!/usr/bin/env bash
# What one operator can put at the names SQLite uses beside the shared database for another
# account's programs to trip on: a second name (a hard link) of a file of the victim's that the
# operator may not even read, at the WAL's, the shared memory's, the journal's and the database's
# own name; and a FIFO, a folder or an unfinished write's journal at a side file's name. The
# victim's console refuses and names the file, which keeps every byte; root's set-up names what
# it found. The operator is another account (nobody) sharing only the folder's group, with the
# kernel's hard-link protection off for this run (as on a machine where it is off, or for a link
# made before it was turned on), so this runs as root only (skipped otherwise).
#
#   planted-hard-links.sh SARNIX-SETUP INSTRUMENT-CONSOLE
set -euo pipefail
setup=$1 console=$2

protection=/proc/sys/fs/protected_hardlinks
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1 ||
  ! getent group nogroup >/dev/null || ! [ -w "$protection" ] || ! was=$(cat "$protection") ||
  ! echo 0 >"$protection" 2>/dev/null; then
  echo "skipped: needs root, setpriv, the account nobody and a writable $protection"
  exit 77
fi
root=$(mktemp -d "${TMPDIR:-/tmp}/planted-hard-links-XXXXXX")
trap 'echo "$was" >"$protection"; rm -rf "$root"' EXIT
chmod 755 "$root"
common=$root/var-lib-sarnix
database="$common/VTQ/Sarnix Vuzi Pro/Sarnix.MDB"
export SARNIX_COMMON_DATA_DIR=$common SARNIX_MACHINE_REGISTRY=$root/machine.reg
unset XDG_CONFIG_HOME XDG_DATA_HOME
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$root/anna" "$root/etc" "$common"
chgrp 100 "$common" && chmod 2775 "$common"  # "users": the one group nobody shares with root
chmod 711 "$root/etc"  # passable, as a home folder is; what is in it stays root's alone
echo "root:*:20000:0:99999:7:::" >"$root/etc/shadow" && chmod 600 "$root/etc/shadow"
"$setup" --system >"$root/setup.log" 2>&1 || { cat "$root/setup.log"; fail "the first sarnix-setup --system"; }
[ -f "$database" ] || fail "no database: $(cat "$root/setup.log")"
cp "$database" "$root/etc/private.MDB" && chmod 600 "$root/etc/private.MDB"
as_operator=(setpriv --reuid=nobody --regid=nogroup --groups=100 --)
console_run() { HOME=$root/anna timeout -k 5 20 "$console" --run "{Quick Vuzi Function Test}" --fast --product Flour --batch B1; }

# A second name of root's file at each side file's name, and of root's private database at the
# database's own name (after the operator moved the shared one away, as any operator may).
mv "$database" "$root/moved.MDB"
for planted in "$database-wal:shadow" "$database-shm:shadow" "$database-journal:shadow" "$database:private.MDB"; do
  name=${planted%:*} victim=$root/etc/${planted##*:}
  [ "$name" = "$database" ] || cp "$root/moved.MDB" "$database"
  before=$(sha256sum <"$victim")
  "${as_operator[@]}" ln "$victim" "$name" || fail "the operator could not link $victim"
  status=0
  console_run >"$root/run.log" 2>&1 || status=$?
  [ "$status" -ne 0 ] || { cat "$root/run.log"; fail "the console stored a test with a second name of $victim at $name"; }
  grep -qF "\"$name\": the file has 2 names" "$root/run.log" || { cat "$root/run.log"; fail "the console does not name $name"; }
  [ "$(sha256sum <"$victim")" = "$before" ] || fail "$victim was written through $name"
  rm -f "$database" "$database-wal" "$database-shm" "$database-journal"
done
mv "$root/moved.MDB" "$database"

# A second name of the lab's own database, which every operator may read and change anyway, in a
# folder of the operator's own: the console goes on storing into it and says once what it found.
mkdir "$root/op" && chown nobody:nogroup "$root/op" && chmod 700 "$root/op"
"${as_operator[@]}" ln "$database" "$root/op/mine.MDB" || fail "the operator could not link the lab's database"
console_run >"$root/second.log" 2>&1 || { cat "$root/second.log"; fail "the console stopped at the lab's database's second name"; }
grep -q "^SampleID [0-9]* written" "$root/second.log" || { cat "$root/second.log"; fail "no data set written"; }
[ "$(grep -cF "\"$database\" has 2 names (hard links); it is used" "$root/second.log")" -eq 1 ] ||
  { cat "$root/second.log"; fail "the console does not say once that the database has 2 names"; }
rm -f "$root/op/mine.MDB"

# A link of root's leading into root's own folder, given a second name at the database's name by
# the operator (the database moved away): root's set-up follows it nowhere and makes nothing there.
ln -s "$root/etc/made.MDB" "$root/etc/db-link"
mv "$database" "$root/moved.MDB"
"${as_operator[@]}" ln -P "$root/etc/db-link" "$database" || fail "the operator could not link root's link"
status=0
timeout -k 5 20 "$setup" --system >"$root/link.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$root/link.log"; fail "sarnix-setup --system ended with $status at a second name of root's link"; }
grep -qF "not usable: $database is a link with 2 names (hard links)" "$root/link.log" ||
  { cat "$root/link.log"; fail "sarnix-setup does not name the second name of root's link"; }
[ ! -e "$root/etc/made.MDB" ] || fail "root's set-up made a database in root's own folder through the link"
rm -f "$database" "$root/etc/db-link"
mv "$root/moved.MDB" "$database"

# Root's set-up names what stands at a side file's name, which the next operator's start would
# trip on, and says the database is not usable.
setup_says() {  # planted name, what the line says of it
  status=0
  timeout -k 5 20 "$setup" --system >"$root/setup2.log" 2>&1 || status=$?
  [ "$status" -eq 1 ] || { cat "$root/setup2.log"; fail "sarnix-setup --system ended with $status with $1 planted"; }
  grep -q "^not usable: $database: .*\"$1\"$2" "$root/setup2.log" || { cat "$root/setup2.log"; fail "sarnix-setup does not name $1"; }
}
"${as_operator[@]}" mkfifo -m 664 "$database-shm"
setup_says "$database-shm" ": it is a FIFO"
rm -f "$database-shm"
"${as_operator[@]}" mkdir "$database-wal"
setup_says "$database-wal" ": it is a folder"
rmdir "$database-wal"
head -c 1024 /dev/urandom | tr '\0' X | "${as_operator[@]}" tee "$database-journal" >/dev/null
setup_says "$database-journal" " is the journal of a write that did not finish"
rm -f "$database-journal"
"$setup" --system >"$root/setup3.log" 2>&1 || { cat "$root/setup3.log"; fail "sarnix-setup --system with nothing planted"; }
grep -qF "found: $database" "$root/setup3.log" || { cat "$root/setup3.log"; fail "the database is not found usable again"; }
echo "second names at SQLite's names were refused and named; root's set-up named what stood at them"
