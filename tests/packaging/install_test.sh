#!/usr/bin/env bash
# Installs Pelk the way a desktop gets it and checks what arrives.
#   install_test.sh install BUILD SOURCE VERSION_TEXT RELEASE [MISSING_TARGET...]
#     cmake --install into a temporary DESTDIR; the desktop entry and the metainfo validate.
#   install_test.sh deb BUILD SOURCE VERSION_TEXT RELEASE [MISSING_TARGET...]
#     the Debian package from cpack, unpacked into a fresh root: the same files as the
#     install rules give, the package's fields, the command-line program runs from there.
# Exits 77 (skipped) when a program is not built in this configuration or a tool is missing.
set -euo pipefail

mode=$1 build=$2 source=$3 version_text=$4 release=$5
shift 5
if [ $# -gt 0 ]; then
    echo "SKIP: not built in this configuration: $*"
    exit 77
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/pelk-packaging.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
need_tool() {
    command -v "$1" >/dev/null || { echo "SKIP: $1 is missing (scripts/deps.sh installs it)"; exit 77; }
}

expected_files() {
    printf '%s\n' usr/bin/pelk usr/bin/pelk-cli \
        usr/share/applications/pelk.desktop \
        usr/share/icons/hicolor/32x32/apps/pelk.png \
        usr/share/icons/hicolor/scalable/apps/pelk.svg \
        usr/share/metainfo/io.github.pelk.Pelk.metainfo.xml \
        usr/share/man/man1/pelk.1
    [ -f "$source/cli/pelk-cli.1" ] && echo usr/share/man/man1/pelk-cli.1
    return 0
}
files_under() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }

install_into() { # install_into ROOT
    DESTDIR="$1" cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1 ||
        { cat "$tmp/install.log"; echo "FAILED: cmake --install"; exit 1; }
}

check_tree() { # check_tree ROOT: exactly the expected files, programs runnable
    local root=$1
    check "files where they belong" \
        diff -u <(expected_files | LC_ALL=C sort) <(files_under "$root")
    check "pelk is executable" test -x "$root/usr/bin/pelk"
    # The command-line program runs from the tree and reports the version block's text,
    # alone or after its name.
    local printed
    printed=$("$root/usr/bin/pelk-cli" --version 2>&1) || true
    check "pelk-cli --version reports $version_text (it printed '$printed')" \
        test "${printed#pelk-cli }" = "$version_text"
}

case $mode in
install)
    need_tool desktop-file-validate
    need_tool appstreamcli
    root=$tmp/root
    install_into "$root"
    check_tree "$root"
    check "desktop entry validates" \
        desktop-file-validate "$root/usr/share/applications/pelk.desktop"
    metainfo=$root/usr/share/metainfo/io.github.pelk.Pelk.metainfo.xml
    check "metainfo validates" appstreamcli validate --no-net "$metainfo"
    check "metainfo release is $release" grep -q "<release version=\"$release\"" "$metainfo"
    check "every placeholder of the metainfo filled" \
        bash -c '! grep -nE "@[A-Za-z_]+@|<p></p>|<summary></summary>" "$1"' _ "$metainfo"
    check "man page carries the version" \
        grep -q "\"Pelk $version_text\"" "$root/usr/share/man/man1/pelk.1"
    ;;
deb)
    need_tool cpack
    need_tool dpkg-deb
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
        { cat "$tmp/cpack.log"; echo "FAILED: cpack"; exit 1; }
    debs=("$tmp"/pkg/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] ||
        { cat "$tmp/cpack.log"; echo "FAILED: cpack made ${#debs[@]} packages"; exit 1; }
    deb=${debs[0]}
    echo "package: $(basename "$deb")"
    field() { dpkg-deb -f "$deb" "$1"; }
    check "package name pelk" test "$(field Package)" = pelk
    check "package version $release" test "$(field Version)" = "$release"
    check "section hamradio" test "$(field Section)" = hamradio
    check "maintainer given" test -n "$(field Maintainer)"
    depends=$(field Depends)
    echo "depends: $depends"
    check "depends on the Qt platform plugins" grep -q 'qt6-qpa-plugins' <<<"$depends"
    if command -v dpkg-shlibdeps >/dev/null; then
        check "depends on the Qt 6 widgets library" grep -q 'libqt6widgets6' <<<"$depends"
    fi

    root=$tmp/fresh
    mkdir "$root"
    dpkg -x "$deb" "$root"
    check_tree "$root"
    install_into "$tmp/destdir"
    check "the package holds what the install rules install" \
        diff -u <(files_under "$tmp/destdir") <(files_under "$root")
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
exit $fail
