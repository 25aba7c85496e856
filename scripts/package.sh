#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages pelk and pelk-cli from a release build of the programs alone
# (preset "package", in build/package) and puts them in build/packages; then asks lintian.
# Installs what is missing first. Extra arguments go to the configure step, e.g.
# -DPELK_BUILD_GUI=OFF for pelk-cli alone on a machine without Qt.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --package
cmake --preset package "$@" >/dev/null
cmake --build --preset package -j "$(nproc)"
rm -f build/packages/*.deb
cpack --preset package
if command -v lintian >/dev/null; then
    lintian --pedantic build/packages/*.deb
fi
ls -l build/packages/*.deb
