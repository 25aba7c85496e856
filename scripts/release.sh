#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the release tarball of the version in res/version.cmake and its checksum file:
#   scripts/release.sh [--out DIR] [--worktree]
# The tarball is pelk-VERSION.tar.gz in DIR (build/release by default), holding the tree of
# the tag vVERSION under the folder pelk-VERSION, beside SHA256SUMS. When there is no such
# tag it says so and packs the tree of HEAD instead: the same files, but not a release until
# the commit is tagged. --worktree packs the working tree as it is (tracked and new files
# that git does not ignore), for trying the packaging before a commit. Every file has the
# time SOURCE_DATE_EPOCH, or the release date at noon UTC when that is unset, and root as
# owner, so that one tree always gives the same bytes.
#   scripts/release.sh --debian
# writes packaging/debian/changelog and the Maintainer of packaging/debian/control from
# res/version.cmake (the releases and PELK_MAINTAINER); the packaging tests hold them equal.
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/release worktree=0 debian=0
while [ $# -gt 0 ]; do
    case $1 in
    --out) out=$2; shift 2 ;;
    --worktree) worktree=1; shift ;;
    --debian) debian=1; shift ;;
    *) echo "usage: scripts/release.sh [--out DIR] [--worktree] | --debian" >&2; exit 2 ;;
    esac
done

# The release's fields, read from res/version.cmake by CMake itself.
reader=$(mktemp --suffix=.cmake)
echo 'include(res/version.cmake)
message("${PELK_VERSION} ${PELK_RELEASE_EPOCH}")' >"$reader"
fields=$(cmake -P "$reader" 2>&1) || true
rm -f "$reader"
read -r version epoch <<<"$fields" || true
[[ $version =~ ^[0-9][0-9.]*$ && $epoch =~ ^[0-9]+$ ]] ||
    { echo "release.sh: cannot read the release from res/version.cmake: $fields" >&2; exit 1; }

if [ $debian -eq 1 ]; then
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    cmake -S . -B "$tmp" -DPELK_BUILD_GUI=OFF -DPELK_BUILD_TESTS=OFF >/dev/null
    cp "$tmp/generated/share/changelog.Debian" packaging/debian/changelog
    maintainer=$(sed -n 's/^PELK_MAINTAINER:STRING=//p' "$tmp/CMakeCache.txt")
    sed -i "s|^Maintainer: .*|Maintainer: $maintainer|" packaging/debian/control
    echo "packaging/debian: changelog of $version, maintainer $maintainer"
    exit 0
fi

command -v git >/dev/null && git rev-parse --git-dir >/dev/null 2>&1 ||
    { echo "release.sh: not a git checkout; a release tarball is made from a tagged tree" >&2; exit 1; }
tag=v$version
if [ $worktree -eq 1 ]; then
    # The working tree as a tree object, through an index of its own.
    index=$(mktemp)
    rm -f "$index"
    GIT_INDEX_FILE=$index git add -A .
    tree=$(GIT_INDEX_FILE=$index git write-tree)
    rm -f "$index"
    echo "release.sh: packing the working tree (tree $tree), not a release"
elif git rev-parse -q --verify "refs/tags/$tag" >/dev/null; then
    tree=$tag
    tagged=$(git show "$tag:res/version.cmake" 2>/dev/null |
             sed -n 's/^set(PELK_RELEASES \([^ )]*\).*/\1/p') || true
    [ "$tagged" = "$version" ] ||
        { echo "release.sh: the tree of $tag is release '$tagged', not $version" >&2; exit 1; }
    echo "release.sh: packing the tree of the tag $tag"
else
    tree=HEAD
    echo "release.sh: there is no tag $tag; packing HEAD ($(git rev-parse --short HEAD))," \
         "which is not a release until it is tagged: git tag -s $tag -m 'Pelk $version'"
fi

mkdir -p "$out"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
name=pelk-$version
mkdir "$stage/$name"
git archive --format=tar "$tree" | tar -xf - -C "$stage/$name"
time=${SOURCE_DATE_EPOCH:-$epoch}
tar -C "$stage" --sort=name --mtime="@$time" --owner=0 --group=0 --numeric-owner \
    --mode='u+rw,go=rX' --format=gnu -cf - "$name" | gzip -9n >"$out/$name.tar.gz"
(cd "$out" && sha256sum "$name.tar.gz" >SHA256SUMS)
echo "release.sh: $out/$name.tar.gz ($(stat -c %s "$out/$name.tar.gz") bytes) and $out/SHA256SUMS"
echo "release.sh: sign with gpg --armor --detach-sign $out/SHA256SUMS"
