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
refused() { ! "$@"; }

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

# The maintainer of res/version.cmake must read "Name <address>"; configure refuses others.
maintainer_ok() { # maintainer_ok TEXT: whether res/version.cmake takes it
    (cd "$source" && cmake "-DPELK_MAINTAINER=$1" -P res/version.cmake >/dev/null 2>&1)
}
for good in "Ann Packager <ann@example.org>" "Pelk developers <pelk@users.noreply.github.com>"; do
    check "maintainer '$good' is taken" maintainer_ok "$good"
done
for bad in "ann@example.org" "Ann Packager" "Ann <ann>" "<ann@example.org>" \
           "Ann <ann@example.org> Bob <bob@example.org>" "Ann <ann@example.org>, Bob"; do
    check "maintainer '$bad' is refused" refused maintainer_ok "$bad"
done

# scripts/release.sh in a clone of its own: the tree of the tag when there is one (not what
# was committed after it), HEAD with a word when there is none, and a tag whose tree holds
# another release refused.
if command -v git >/dev/null && git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    clone=$tmp/clone
    git clone -q --shared "$source" "$clone"
    version=$(sed -n 's/^set(PELK_RELEASES \([^ )]*\).*/\1/p' "$clone/res/version.cmake")
    git -C "$clone" tag -d "v$version" >/dev/null 2>&1 || true
    release() { (cd "$clone" && bash scripts/release.sh --out "$tmp/out" 2>&1); }
    said=$(release) || true
    check "release.sh without the tag packs HEAD and says it is no release" \
        bash -c '[[ "$1" == *"there is no tag v$2"* && -s "$3/pelk-$2.tar.gz" ]]' _ "$said" "$version" "$tmp/out"
    git -C "$clone" -c user.name=t -c user.email=t@t tag -a "v$version" -m "Pelk $version"
    echo after >"$clone/after-the-tag"
    git -C "$clone" add after-the-tag
    git -C "$clone" -c user.name=t -c user.email=t@t commit -q -m "after the tag"
    said=$(release) || true
    check "release.sh packs the tree of the tag v$version" \
        bash -c '[[ "$1" == *"packing the tree of the tag v$2"* ]]' _ "$said" "$version"
    check "the tarball holds the tag's files and nothing committed after it" \
        diff -u <(git -C "$clone" ls-tree -r --name-only "v$version" | sed "s|^|pelk-$version/|" | LC_ALL=C sort) \
        <(tar -tzf "$tmp/out/pelk-$version.tar.gz" | grep -v '/$' | LC_ALL=C sort)
    check "SHA256SUMS holds the tarball's sum" bash -c 'cd "$1" && sha256sum --quiet -c SHA256SUMS' _ "$tmp/out"
    cp "$tmp/out/pelk-$version.tar.gz" "$tmp/first.tar.gz"
    sleep 1.1
    release >/dev/null || true
    check "the same tag packs to the same bytes again" cmp "$tmp/first.tar.gz" "$tmp/out/pelk-$version.tar.gz"
    git -C "$clone" tag -d "v$version" >/dev/null
    git -C "$clone" tag "v$version" "$(git -C "$clone" rev-list --max-parents=0 HEAD | tail -n 1)"
    if [ "$(git -C "$clone" show "v$version:res/version.cmake" 2>/dev/null |
            sed -n 's/^set(PELK_RELEASES \([^ )]*\).*/\1/p')" != "$version" ]; then
        check "release.sh refuses a tag whose tree is another release" refused release
    fi
else
    echo "SKIP: not a git checkout: release.sh not tried"
fi
exit $fail
