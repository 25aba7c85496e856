#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages pelk and pelk-cli from a release build of the programs alone
# (preset "package", in build/package) and puts them in build/packages; then asks lintian.
# Installs what is missing first (without Qt when the window is not built). Extra arguments
# go to the configure step, e.g. -DPELK_BUILD_GUI=OFF for pelk-cli alone on a machine without
# Qt. The build runs CMAKE_BUILD_PARALLEL_LEVEL jobs when that is set, else one per core.
# The packages are the same bytes on every run: their files carry SOURCE_DATE_EPOCH, or the
# release date when it is unset (cmake/PackageFields.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
gui=""
for arg in "$@"; do
    if [[ ${arg^^} =~ ^-DPELK_BUILD_GUI(:BOOL)?=(OFF|0|NO|FALSE|N)$ ]]; then gui=--no-gui; fi
done
bash scripts/deps.sh --package $gui
cmake --preset package "$@" >/dev/null
cmake --build --preset package -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f build/packages/*.deb
cpack --preset package
if command -v lintian >/dev/null; then
    lintian --pedantic build/packages/*.deb
fi
ls -l build/packages/*.deb
