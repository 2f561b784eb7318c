#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the build, the game and the tests need
# (with --deb, also those that build and try out the Debian package).
set -euo pipefail
packages=(
  g++ clang cmake ninja-build pkg-config git
  # clang's sanitizer and libFuzzer runtimes (a recommendation of clang) and
  # the symbolizer that puts names into their reports
  libclang-rt-dev llvm
  qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev libxcb1-dev
  # Qt's own texts (buttons, file choosers) in Japanese
  qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont fluidsynth
  fonts-ipafont-gothic xvfb xauth libxtst6
  xdg-utils shared-mime-info desktop-file-utils libfile-mimeinfo-perl
  # gio: the tests start the registered entry the way GLib desktops do
  libglib2.0-bin
  openbox xdotool x11-utils
  # the installed files' check: store metadata and the manual page
  appstream man-db
)
# --deb: what building, checking and trying out the Debian package needs
if [ "${1:-}" = "--deb" ]; then
  packages+=(debhelper devscripts lintian dpkg-dev debootstrap)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
