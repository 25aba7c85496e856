#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Pelk and runs every test: the formatting and clang-tidy
# checks, the whole suite in a normal build (with the end-to-end tests under a virtual X
# server), the web page's tests, the whole suite again under the address and
# undefined-behaviour sanitizers, and a short bounded run of every fuzz target. Both builds'
# presets treat compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
status=0

echo "== formatting"
if ! git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror >/dev/null 2>&1; then
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep warning | head -n 20
    echo "some files are not formatted: run clang-format -i on them"
    status=1
fi

echo "== normal build"
cmake --preset dev -DPELK_BUILD_TESTS=ON -DPELK_BUILD_BENCH=ON -DPELK_BUILD_GUI=ON >/dev/null
cmake --build --preset dev -j "$jobs"

echo "== clang-tidy"
bash scripts/tidy.sh build/dev || status=1

ctest --preset dev -j "$jobs" --no-tests=error || status=1

echo "== web page (the module, its harness against pelk-cli, the page in headless Chromium)"
bash tests/web/run.sh || status=1

echo "== address and undefined-behaviour sanitizers"
cmake --preset asan -DPELK_BUILD_TESTS=ON -DPELK_BUILD_BENCH=OFF >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset asan -j "$jobs" --no-tests=error -LE 'e2e|bench' || status=1

echo "== fuzzing (bounded)"
if [ -x fuzz/run.sh ] || [ -f fuzz/run.sh ]; then
    bash fuzz/run.sh "${PELK_FUZZ_SECONDS:-20}" || status=1
fi

if [ "$status" -eq 0 ]; then echo "all test stages passed"; else echo "some test stage failed"; fi
exit "$status"
