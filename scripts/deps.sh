#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian/Ubuntu packages that building, running and testing Pelk need.
# Only what is missing is installed; run as root or with sudo available.
#   deps.sh [--list] [--web | --run | --package [--no-gui]]
# --list prints the packages of the set, one a line, and installs nothing.
set -euo pipefail
list=0
if [ "${1:-}" = --list ]; then list=1; shift; fi

pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev qt6-qpa-plugins libgtest-dev libgmock-dev
      libbenchmark-dev libcli11-dev clang-format clang-tidy nec2c
      xvfb xauth xdotool at-spi2-core python3-pyatspi dbus fonts-dejavu-core fonts-liberation2 imagemagick
      desktop-file-utils appstream dpkg-dev debhelper file lintian openbox x11-utils x11-xkb-utils xkb-data groff-base
      weston qt6-wayland bash-completion zsh fish)
# The web page: the module's compiler, archiver (llvm-ar-19 reads the optimiser's objects)
# and libraries for wasm32-wasi, node and npm for its harness and browser tests, the browser
# they drive.
web=(clang-19 lld-19 llvm-19 binaryen wasi-libc libc++-19-dev-wasm32 libc++abi-19-dev-wasm32
     libclang-rt-19-dev-wasm32 libfast-float-dev nodejs npm chromium python3)
pkgs+=("${web[@]}")
case "${1:-}" in
    --web) pkgs=("${web[@]}") ;;
    --run) pkgs=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libcli11-dev nec2c fonts-dejavu-core fonts-liberation2) ;;
    # The packages; with --no-gui (pelk-cli alone) without Qt.
    --package) pkgs=(cmake ninja-build g++ libcli11-dev dpkg-dev debhelper file lintian)
               [ "${2:-}" = --no-gui ] || pkgs+=(qt6-base-dev qt6-qpa-plugins) ;;
esac

if [ $list -eq 1 ]; then printf '%s\n' "${pkgs[@]}"; exit 0; fi
missing=()
for p in "${pkgs[@]}"; do
    # A node from elsewhere (nodesource) brings its own npm, which Debian's npm package
    # conflicts with.
    [ "$p" = npm ] && command -v npm >/dev/null && continue
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
