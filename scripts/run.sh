#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Pelk and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --run
cmake --preset dev -DPELK_BUILD_TESTS=OFF -DPELK_BUILD_BENCH=OFF >/dev/null
cmake --build --preset dev --target pelk pelk-cli
exec ./build/dev/app/pelk "$@"
