#!/usr/bin/env bash
# Installs the Debian package into a throwaway root (dpkg -x) and tries it there as a user of
# the installed program would, without touching this machine's own folders:
#   the package's name, its declared run-time dependencies (and the recommended opener and PDF
#   viewer) and its maintainer scripts;
#   its file list against packaging/package-files.txt;
#   Debian's own package checks (lintian: no error and no warning);
#   the desktop entry (desktop-file-validate) and the AppStream metainfo (appstreamcli);
#   the installed sarnix-setup --system into the root's /var/lib/sarnix, sarnix-analyze --help,
#   a complete simulated test by the installed console into the shared database and its analysis;
#   the installed program's libraries all found, and the program started without a screen.
#
#   tools/check-package.sh PACKAGE.deb
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
deb=$(readlink -f "$1")
root=$(mktemp -d "${TMPDIR:-/tmp}/sarnix-package-XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "check-package: FAIL: $*" >&2; exit 1; }

case "$(basename "$deb")" in
  sarnix-vuzi-pro_*_amd64.deb) ;;
  *) fail "the package is named $(basename "$deb"), not sarnix-vuzi-pro_<version>_amd64.deb" ;;
esac
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6printsupport6 libcups2 libftdi1-2 libsqlite3-0 libharfbuzz0b libjpeg62-turbo zlib1g libsodium23 adduser; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# Help > Manual opens the manual through xdg-open, which needs a PDF viewer.
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q "\bxdg-utils\b" <<<"$recommends" && grep -q "\bpdf-viewer\b" <<<"$recommends" ||
  fail "Recommends lacks xdg-utils or a PDF viewer: $recommends"
mkdir "$root/control"
dpkg-deb -e "$deb" "$root/control"
for script in postinst postrm; do
  [ -x "$root/control/$script" ] || fail "no executable $script"
  sh -n "$root/control/$script" || fail "$script is not a valid shell script"
done

dpkg -x "$deb" "$root/fs"
diff -u "$here/packaging/package-files.txt" <(cd "$root/fs" && find . \( -type f -o -type l \) | sed 's|^\.||' | sort) ||
  fail "the package's files differ from packaging/package-files.txt"

# Debian's checks of a package (copyright, changelog, manual pages, stripped programs, the
# description, the maintainer scripts). lintian warns that it runs as root; that line is not a
# finding of the package.
lintian --tag-display-limit 0 "$deb" >"$root/lintian.log" 2>&1 || true
grep -E '^[EW]: ' "$root/lintian.log" && fail "lintian found the above"
grep -qE '^(running with root privileges|$)' "$root/lintian.log" || [ ! -s "$root/lintian.log" ] ||
  { cat "$root/lintian.log"; fail "lintian did not run"; }

desktop-file-validate "$root/fs/usr/share/applications/com.vantorq.sarnix.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/fs/usr/share/metainfo/com.vantorq.sarnix.metainfo.xml" >"$root/appstream.log" ||
  { cat "$root/appstream.log"; fail "metainfo"; }

ldd "$root/fs/usr/bin/"* | grep "not found" && fail "a library of the installed programs is missing"

# The installed tools, with the machine's common folder and store in the throwaway root.
export SARNIX_COMMON_DATA_DIR=$root/fs/var/lib/sarnix SARNIX_MACHINE_REGISTRY=$root/fs/etc/sarnix/machine.reg
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$HOME"
# The modes below are those of a machine whose users keep the usual umask.
umask 022
"$root/fs/usr/bin/sarnix-setup" --system >"$root/setup.log" || { cat "$root/setup.log"; fail "sarnix-setup --system"; }
database="$root/fs/var/lib/sarnix/VTQ/Sarnix Vuzi Pro/Sarnix.MDB"
[ -f "$database" ] || fail "sarnix-setup --system made no database: $(cat "$root/setup.log")"
mode=$(stat -c %A "$root/fs/var/lib/sarnix")
[ "${mode:4:3}" = rws ] || fail "the common folder is $mode, not group-writable and set-group-id"
# The database is the operators' group's to write; the registry store's folder only root's.
mode=$(stat -c %A "$database")
[ "${mode:4:2}" = rw ] || fail "the common database is $mode, not group-writable"
mode=$(stat -c %a "$root/fs/etc/sarnix")
[ "$mode" = 755 ] || fail "the registry store's folder etc/sarnix is $mode, not 755"
grep -q "found: $root/fs/usr/share/sarnix/" "$root/setup.log" || fail "sarnix-setup did not use the installed program folder"
"$root/fs/usr/bin/sarnix-analyze" --help | grep -q "^usage: sarnix-analyze" || fail "sarnix-analyze --help"
"$root/fs/usr/bin/sarnix-console" --run "{Quick Vuzi Function Test}" --fast >"$root/console.log" 2>&1 ||
  { cat "$root/console.log"; fail "the installed console's simulated test"; }
id=$(sed -n 's/^SampleID \([0-9]*\) written.*/\1/p' "$root/console.log" | tail -n 1)
"$root/fs/usr/bin/sarnix-analyze" "$database" --sample-id "$id" >"$root/analysis.csv" ||
  fail "the analysis of the installed console's data set"
# The installed program starts (without a screen) on the installed program folder and the
# shared folder, and is still running after a few seconds. The program writes its settings as
# they change (its first show already places windows and resolves folders), so the seed is
# recognised by a key of its own added to the installed copy in this throwaway root.
seed_mark="Seed=$(basename "$root")"
printf '\n[CheckPackage]\n%s\n' "$seed_mark" >>"$root/fs/usr/share/sarnix/Sarnix.INI"
mkdir -m 700 "$root/run"
status=0
XDG_RUNTIME_DIR=$root/run QT_QPA_PLATFORM=offscreen timeout 6 "$root/fs/usr/bin/sarnix" >"$root/program.log" 2>&1 ||
  status=$?
[ "$status" -eq 124 ] || { cat "$root/program.log"; fail "the installed program ended with $status before 6 seconds"; }
grep -qx "$seed_mark" "$XDG_CONFIG_HOME/VTQ/Sarnix Vuzi Pro/Sarnix.INI" ||
  fail "the installed program did not seed its settings from /usr/share/sarnix"
# What the program writes into the user's own folders keeps the user's umask, common folder or not.
mode=$(stat -c %a "$XDG_CONFIG_HOME/VTQ/Sarnix Vuzi Pro/Sarnix.INI")
[ "$mode" = 644 ] || fail "the settings the program wrote to the user's folder are $mode, not 644 (umask 022)"
[ ! -e "$HOME/.local/share/VTQ" ] || fail "the installed programs kept shared data in the user's folder"
echo "check-package: $(basename "$deb") installs $(wc -l <"$here/packaging/package-files.txt") files;" \
  "desktop entry and metainfo valid; sarnix-setup --system, sarnix-analyze --help, a simulated test and the program ran from it"
