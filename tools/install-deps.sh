#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need, when missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config universal-ctags
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev libftdi1-dev libsqlite3-dev libjpeg62-turbo-dev libjpeg-turbo-progs zlib1g-dev
  libsodium-dev
  libharfbuzz-dev libfontconfig-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei
  libpng-tools emf2svg
  qpdf poppler-utils
  desktop-file-utils appstream lintian
  python3-xlrd gnumeric
  xvfb xauth xdotool openbox metacity
  dbus dbus-bin at-spi2-core gir1.2-atspi-2.0 python3-gi
  cups-daemon cups-client libcups2-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
