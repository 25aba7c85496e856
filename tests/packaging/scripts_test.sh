#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/package.sh and scripts/deps.sh as a packager calls them: pelk-cli alone asks for no
# Qt, and the build keeps to CMAKE_BUILD_PARALLEL_LEVEL. package.sh runs in a copy of the
# scripts with cmake, cpack and lintian replaced by stubs that write down their arguments.
#   scripts_test.sh SOURCE
set -euo pipefail

source=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/pelk-scripts.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

deps() { bash "$source/scripts/deps.sh" --list "$@"; }
check "deps.sh --package --no-gui lists no Qt" bash -c '! grep -i qt <<<"$1"' _ "$(deps --package --no-gui)"
check "deps.sh --package lists Qt, debhelper and lintian" \
    bash -c 'for p in qt6-base-dev debhelper lintian; do grep -qx "$p" <<<"$1" || exit 1; done' _ \
    "$(deps --package)"
check "deps.sh lists debhelper for the tests" bash -c 'grep -qx debhelper <<<"$1"' _ "$(deps)"

mkdir -p "$tmp/tree/scripts" "$tmp/bin"
cp "$source/scripts/package.sh" "$tmp/tree/scripts/"
printf '#!/bin/sh\necho "deps.sh $*" >>"%s/calls"\n' "$tmp" >"$tmp/tree/scripts/deps.sh"
for tool in cmake cpack lintian; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$tmp" >"$tmp/bin/$tool"
    chmod +x "$tmp/bin/$tool"
done
package() { # package [ENV=VALUE...] -- ARGS...: the calls package.sh made
    : >"$tmp/calls"
    local env=()
    while [ "$1" != -- ]; do env+=("$1"); shift; done
    shift
    env PATH="$tmp/bin:$PATH" "${env[@]}" bash "$tmp/tree/scripts/package.sh" "$@" >/dev/null 2>&1 || true
    cat "$tmp/calls"
}
calls=$(package -- -DPELK_BUILD_GUI=OFF)
check "package.sh -DPELK_BUILD_GUI=OFF sets up without Qt" grep -qx 'deps.sh --package --no-gui' <<<"$calls"
calls=$(package -- -DPELK_BUILD_GUI:BOOL=off)
check "package.sh -DPELK_BUILD_GUI:BOOL=off sets up without Qt" grep -qx 'deps.sh --package --no-gui' <<<"$calls"
calls=$(package -- )
check "package.sh sets up with Qt by default" grep -qx 'deps.sh --package' <<<"$calls"
calls=$(package CMAKE_BUILD_PARALLEL_LEVEL=3 -- )
check "package.sh builds with CMAKE_BUILD_PARALLEL_LEVEL jobs" \
    grep -qx 'cmake --build --preset package -j 3' <<<"$calls"
exit $fail
