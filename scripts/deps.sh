#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building, running and testing Pelk need.
# Only what is missing is installed; run as root or with sudo available.
set -euo pipefail

pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev qt6-qpa-plugins libgtest-dev libgmock-dev
      libbenchmark-dev libcli11-dev clang-format clang-tidy
      xvfb xauth xdotool at-spi2-core python3-pyatspi dbus fonts-dejavu-core fonts-liberation2 imagemagick
      desktop-file-utils appstream dpkg-dev file lintian openbox x11-utils x11-xkb-utils xkb-data groff-base)
case "${1:-}" in
    --run) pkgs=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libcli11-dev fonts-dejavu-core fonts-liberation2) ;;
    --package) pkgs=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libcli11-dev dpkg-dev file lintian) ;;
esac

missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
