#!/usr/bin/env bash
# Installs the Debian package the way an administrator would (dpkg -i, maintainer scripts and
# all) on a throwaway copy of this machine: an overlay over / in a mount namespace of its own,
# entered with chroot, so that nothing of this machine changes. There it tries the package as
# the lab would: two operators in the groups sarnix, plugdev and dialout each store a simulated
# test into the one shared database and read each other's, the program starts for an operator
# who is not root, and removing and purging the package keep the test data.
#
#   tools/try-package-install.sh PACKAGE.deb
#
# Needs root, unshare and overlay mounts; exits 77 (skipped) without them.
set -euo pipefail
deb=$(readlink -f "$1")
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
  echo "try-package-install: SKIPPED (needs root and unshare)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/sarnix-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/upper" "$work/work" "$work/root"
cp "$deb" "$work/package.deb"

cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
fail() { echo "try-package-install: FAIL: $*" >&2; exit 1; }
as() { local user=$1; shift; setpriv --reuid="$user" --regid="$user" --init-groups env HOME="/home/$user" "$@"; }
dpkg -i /tmp/package.deb >/tmp/dpkg.log 2>&1 || { cat /tmp/dpkg.log; fail "dpkg -i"; }
getent group sarnix >/dev/null || fail "the package made no group sarnix"
[ "$(stat -c '%A %G' /var/lib/sarnix)" = "drwxrwsr-x sarnix" ] || fail "/var/lib/sarnix is $(stat -c '%A %G' /var/lib/sarnix)"
shared="/var/lib/sarnix/VTQ/Sarnix Vuzi Pro"
[ "$(stat -c '%A %G' "$shared/Sarnix.MDB")" = "-rw-rw-r-- sarnix" ] || fail "the database is $(stat -c '%A %G' "$shared/Sarnix.MDB")"
[ -f /usr/lib/udev/rules.d/60-sarnix-ftdi.rules ] || fail "no udev rule"
for user in operator1 operator2; do
  useradd -m "$user"
  for group in sarnix plugdev dialout; do adduser --quiet "$user" "$group"; done
done
cd /tmp
as operator1 sarnix-console --run "{Quick Vuzi Function Test}" --fast --product Flour >/tmp/run1.log 2>&1 ||
  { cat /tmp/run1.log; fail "operator1's simulated test"; }
as operator2 sarnix-console --run "{Quick Vuzi Function Test}" --fast --product Sugar >/tmp/run2.log 2>&1 ||
  { cat /tmp/run2.log; fail "operator2's simulated test"; }
first=$(sed -n 's/^SampleID \([0-9]*\) written.*/\1/p' /tmp/run1.log)
second=$(sed -n 's/^SampleID \([0-9]*\) written.*/\1/p' /tmp/run2.log)
[ -n "$first" ] && [ -n "$second" ] && [ "$first" != "$second" ] || fail "SampleIDs '$first' and '$second'"
as operator2 sarnix-analyze "$shared/Sarnix.MDB" --sample-id "$first" | grep -q "^Consolidation Loci,$first," ||
  fail "operator2 cannot read operator1's data set"
as operator1 sarnix-analyze "$shared/Sarnix.MDB" --sample-id "$second" | grep -q "^Consolidation Loci,$second," ||
  fail "operator1 cannot read operator2's data set"
mkdir -m 700 /tmp/runtime && chown operator1 /tmp/runtime
status=0
as operator1 XDG_RUNTIME_DIR=/tmp/runtime QT_QPA_PLATFORM=offscreen timeout 6 sarnix >/tmp/program.log 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat /tmp/program.log; fail "the program ended with $status for operator1"; }
dpkg -P sarnix-vuzi-pro >/tmp/purge.log 2>&1 || { cat /tmp/purge.log; fail "dpkg -P"; }
[ ! -e /usr/bin/sarnix ] || fail "purging left /usr/bin/sarnix"
[ -f "$shared/Sarnix.MDB" ] || fail "purging removed the test database"
echo "try-package-install: installed with dpkg -i; operators stored data sets $first and $second in one" \
  "database and read each other's; the program ran for an operator; purged with the data kept"
INSIDE

unshare -m --propagation private bash -c '
  set -e
  work=$1
  if ! mount -t overlay overlay -o "lowerdir=/,upperdir=$work/upper,workdir=$work/work" "$work/root" 2>/dev/null; then
    echo "try-package-install: SKIPPED (no overlay mounts here)"
    exit 77
  fi
  mount --bind /proc "$work/root/proc"
  mount --bind /dev "$work/root/dev"
  mount -t tmpfs tmpfs "$work/root/run"
  mount -t tmpfs tmpfs "$work/root/tmp"
  cp "$work/package.deb" "$work/inside.sh" "$work/root/tmp/"
  chroot "$work/root" bash /tmp/inside.sh
' bash "$work"
