#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs Pelk the way a desktop gets it, and as the two Debian packages, and checks what
# arrives.
#   install_test.sh install BUILD SOURCE RELEASE DATE SANITIZE [MISSING_TARGET...]
#     cmake --install into a temporary DESTDIR: the files, the desktop entry and the metainfo
#     (validated, naming each other), the release in every place that shows it, the licence.
#   install_test.sh deb BUILD SOURCE RELEASE DATE SANITIZE [MISSING_TARGET...]
#     the packages from cpack, each unpacked into a fresh root (dpkg -x): their fields, their
#     files, their dependencies (none on Qt for pelk-cli), stripped and hardened programs,
#     and lintian's verdict.
# Exits 77 (skipped) when a program is not built in this configuration, when a tool is
# missing, or for the packages of a sanitizer build (they are never shipped).
set -euo pipefail

mode=$1 build=$2 source=$3 release=$4 date=$5 sanitize=$6
shift 6
if [ $# -gt 0 ]; then
    echo "SKIP: not built in this configuration: $*"
    exit 77
fi
desktop_id=io.github.pelk.Pelk
revision=1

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

files_gui() {
    printf '%s\n' usr/bin/pelk \
        usr/share/applications/$desktop_id.desktop \
        usr/share/doc/pelk/changelog.Debian.gz \
        usr/share/doc/pelk/copyright \
        usr/share/icons/hicolor/32x32/apps/pelk.png \
        usr/share/icons/hicolor/scalable/apps/pelk.svg \
        usr/share/lintian/overrides/pelk \
        usr/share/man/man1/pelk.1.gz \
        usr/share/metainfo/$desktop_id.metainfo.xml
}
files_cli() {
    printf '%s\n' usr/bin/pelk-cli \
        usr/share/doc/pelk-cli/changelog.Debian.gz \
        usr/share/doc/pelk-cli/copyright \
        usr/share/lintian/overrides/pelk-cli \
        usr/share/man/man1/pelk-cli.1.gz
}
files_under() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }
sorted() { "$@" | LC_ALL=C sort; }

install_into() { # install_into ROOT [COMPONENT]: everything, or one component as cpack does
    DESTDIR="$1" cmake --install "$build" --prefix /usr ${2:+--component "$2"} \
        >"$tmp/install.log" 2>&1 ||
        { cat "$tmp/install.log"; echo "FAILED: cmake --install"; exit 1; }
}

check_cli_runs() { # check_cli_runs ROOT: pelk-cli from the tree reports the release, computes
    local printed
    printed=$("$1/usr/bin/pelk-cli" --version 2>&1) || true
    check "pelk-cli --version reports the release (it printed '$printed')" \
        test "$printed" = "pelk-cli $release"
    printed=$("$1/usr/bin/pelk-cli" 7.15 135 2>&1) || true
    check "pelk-cli computes (it printed '$printed')" \
        test "$printed" = "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9"
}

case $mode in
install)
    need_tool desktop-file-validate
    need_tool appstreamcli
    root=$tmp/root
    install_into "$root"
    # The notes to lintian come only with the packages.
    check "files where they belong" \
        diff -u <({ files_gui; files_cli; } | grep -v /lintian/ | LC_ALL=C sort) \
        <(files_under "$root")
    check "pelk is executable" test -x "$root/usr/bin/pelk"
    check_cli_runs "$root"

    # The desktop entry and the metainfo: valid, and naming each other and the window.
    desktop=$root/usr/share/applications/$desktop_id.desktop
    metainfo=$root/usr/share/metainfo/$desktop_id.metainfo.xml
    desktop-file-validate "$desktop" >"$tmp/desktop.log" 2>&1 || true
    cat "$tmp/desktop.log"
    check "desktop entry validates without errors or warnings" \
        bash -c '! grep -qE "error|warning" "$1"' _ "$tmp/desktop.log"
    appstreamcli validate --pedantic --no-net "$metainfo" >"$tmp/metainfo.log" 2>&1 || true
    cat "$tmp/metainfo.log"
    # The one pedantic remark is the capital letter of the component id, which keeps the
    # reverse-DNS convention of a program's name.
    check "metainfo validates, pedantic, with nothing but the id's capital letter to remark" \
        bash -c '! grep -E "^[EWIP]: " "$1" | grep -v " cid-contains-uppercase-letter "' _ \
        "$tmp/metainfo.log"
    check "metainfo id is the desktop entry's name" grep -q "<id>$desktop_id</id>" "$metainfo"
    check "metainfo launches the desktop entry" \
        grep -q "<launchable type=\"desktop-id\">$desktop_id.desktop</launchable>" "$metainfo"
    check "desktop entry names the window class of pelk" grep -qx 'StartupWMClass=pelk' "$desktop"
    check "desktop entry's icon is installed" \
        test "$(sed -n 's/^Icon=//p' "$desktop")" = pelk
    check "metainfo licence is GPL-3.0-or-later" \
        grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo"
    check "metainfo release is $release of $date" \
        grep -q "<release version=\"$release\" date=\"$date\">" "$metainfo"
    check "metainfo release has its notes" \
        bash -c 'grep -A3 "<release version=\"$2\"" "$1" | grep -q "<li>."' _ "$metainfo" "$release"
    check "every placeholder of the metainfo filled" \
        bash -c '! grep -nE "@[A-Za-z_]+@|<p></p>|<summary></summary>" "$1"' _ "$metainfo"

    # The release where the man pages and the changelog show it.
    for page in pelk pelk-cli; do
        th=$(zcat "$root/usr/share/man/man1/$page.1.gz" | grep -m1 '^\.TH') || true
        check "man page $page carries the release and its date ($th)" \
            test "$th" = ".TH ${page^^} 1 \"$date\" \"Pelk $release\" \"User Commands\""
    done
    for package in pelk pelk-cli; do
        first=$(zcat "$root/usr/share/doc/$package/changelog.Debian.gz" | head -n 1) || true
        check "changelog of $package opens with the release ($first)" \
            test "$first" = "pelk ($release-$revision) unstable; urgency=medium"
        check "copyright of $package is machine-readable, GPL-3+" \
            bash -c 'head -n 1 "$1" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
                     grep -qx "License: GPL-3+" "$1"' _ "$root/usr/share/doc/$package/copyright"
    done
    if [ -f /usr/share/common-licenses/GPL-3 ]; then
        check "LICENSE is the GPL version 3" cmp -s "$source/LICENSE" /usr/share/common-licenses/GPL-3
    fi
    ;;
deb)
    if [ "$sanitize" = ON ]; then
        echo "SKIP: the packages of a sanitizer build are never shipped"
        exit 77
    fi
    need_tool cpack
    need_tool dpkg-deb
    need_tool dpkg-shlibdeps
    need_tool lintian
    need_tool readelf
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
        { cat "$tmp/cpack.log"; echo "FAILED: cpack"; exit 1; }
    arch=$(dpkg --print-architecture)
    check "cpack made the two packages" \
        diff -u <(printf '%s\n' "pelk-cli_$release-${revision}_$arch.deb" "pelk_$release-${revision}_$arch.deb") \
        <(cd "$tmp/pkg" && ls -1 ./*.deb | sed 's|^\./||' | LC_ALL=C sort)
    [ "$fail" -eq 0 ] || { cat "$tmp/cpack.log"; exit 1; }

    for package in pelk pelk-cli; do
        deb=$tmp/pkg/${package}_$release-${revision}_$arch.deb
        field() { dpkg-deb -f "$deb" "$1"; }
        check "$package: name, version $release-$revision, section, source" \
            test "$(field Package) $(field Version) $(field Section) $(field Source)" = \
            "$package $release-$revision hamradio pelk"
        check "$package: a real maintainer" \
            bash -c '[[ "$1" =~ ^[^@]+\ \<[^@]+@[^@]+\>$ && "$1" != *example.* ]]' _ "$(field Maintainer)"
        depends=$(field Depends)
        echo "$package depends: $depends"
        if [ $package = pelk ]; then
            check "pelk: depends on the Qt widgets library and platform plugins" \
                bash -c '[[ "$1" == *libqt6widgets6* && "$1" == *qt6-qpa-plugins* ]]' _ "$depends"
            want=files_gui program=usr/bin/pelk
        else
            check "pelk-cli: depends on the C++ library and nothing of Qt" \
                bash -c '[[ "$1" == *libstdc++6* && "${1,,}" != *qt* ]]' _ "$depends"
            check "pelk-cli: depends on the antenna engine, nec2c" \
                bash -c '[[ "$1" == *nec2c* ]]' _ "$depends"
            want=files_cli program=usr/bin/pelk-cli
        fi

        root=$tmp/$package
        mkdir "$root"
        dpkg -x "$deb" "$root"
        check "$package: its files and no others" diff -u <(sorted $want) <(files_under "$root")
        dpkg -x "$deb" "$tmp/both"

        # The program: stripped (symbols, debug information, the compiler's notes),
        # position-independent, relocations read-only and resolved at start, stack
        # protector; pelk-cli links no Qt.
        elf=$root/$program
        check "$package: program stripped, as dh_strip does" \
            bash -c '! readelf -SW "$1" | grep -qE "\.symtab|\.debug_|\.comment"' _ "$elf"
        check "$package: position-independent executable" \
            bash -c 'readelf -h "$1" | grep -qE "Type: +DYN"' _ "$elf"
        check "$package: relro and bind-now" \
            bash -c 'readelf -lW "$1" | grep -q GNU_RELRO &&
                     readelf -dW "$1" | grep -qE "\(BIND_NOW\)|\(FLAGS_1\).*NOW"' _ "$elf"
        check "$package: stack protector" \
            bash -c 'readelf -W --dyn-syms "$1" | grep -q __stack_chk_fail' _ "$elf"
        if [ $package = pelk-cli ]; then
            check "pelk-cli: links no Qt library" \
                bash -c '! readelf -dW "$1" | grep -i "NEEDED.*qt"' _ "$elf"
        fi

        lintian --pedantic "$deb" >"$tmp/lintian.log" 2>&1 || true
        sed "s/^/lintian: /" "$tmp/lintian.log"
        check "$package: lintian --pedantic finds no error, warning or pedantic remark" \
            bash -c '! grep -E "^[EWP]: " "$1"' _ "$tmp/lintian.log"
    done
    check_cli_runs "$tmp/pelk-cli"

    # Fortify leaves no mark that every program shows, so the compile commands are read: the
    # programs' rooms are compiled with it in an optimised build, and all with the stack
    # protector; tests and benchmarks go without fortify.
    build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
    check "hardening flags on every compile of the programs ($build_type build)" \
        python3 - "$build/compile_commands.json" "$build_type" <<'EOF'
import json, sys
commands, build_type = sys.argv[1], sys.argv[2]
optimised = build_type in ("Release", "RelWithDebInfo", "MinSizeRel")
bad = []
for entry in json.load(open(commands)):
    command = entry["command"].split()
    output = command[command.index("-o") + 1] if "-o" in command else entry["file"]
    program = not output.startswith(("tests/", "bench/", "fuzz/"))
    want = ["-fstack-protector-strong"]
    if program and optimised:
        want += ["-U_FORTIFY_SOURCE", "-D_FORTIFY_SOURCE=2"]
    missing = [flag for flag in want if flag not in command]
    if missing or (not program and "-D_FORTIFY_SOURCE=2" in command):
        bad.append(f"{output}: {' '.join(missing) or 'fortify in a test'}")
if bad:
    print("\n".join(bad[:10]))
sys.exit(1 if bad else 0)
EOF

    install_into "$tmp/destdir" gui
    install_into "$tmp/destdir" cli
    check "the two packages hold what the install rules of their components install" \
        diff -u <(files_under "$tmp/destdir") <(files_under "$tmp/both")
    # dpkg itself, on a root of its own: both install side by side (their libraries are not
    # in that root, hence --force-depends) and purge without a trace.
    dpkg_root=$tmp/dpkg-root
    mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates"
    touch "$dpkg_root/var/lib/dpkg/status" "$dpkg_root/var/lib/dpkg/available"
    run_dpkg() { dpkg --root="$dpkg_root" --log=/dev/null --force-depends --force-not-root "$@" \
        >>"$tmp/dpkg.log" 2>&1; }
    check "dpkg installs both packages" run_dpkg -i "$tmp"/pkg/*.deb
    check "dpkg lists both installed" \
        bash -c 'dpkg-query --admindir="$1/var/lib/dpkg" -W -f="\${db:Status-Abbrev}\${Package}\n" |
                 LC_ALL=C sort | diff -u <(printf "ii pelk\nii pelk-cli\n") -' _ "$dpkg_root"
    check "dpkg purges both and leaves nothing behind" \
        bash -c 'dpkg --root="$1" --log=/dev/null --force-depends --force-not-root \
                     --purge pelk pelk-cli >/dev/null 2>&1 &&
                 test -z "$(cd "$1" && find . -path ./var -prune -o -print | grep -vx .)"' _ "$dpkg_root"
    [ "$fail" -eq 0 ] || cat "$tmp/dpkg.log"

    install_into "$tmp/all"
    check "every installed file belongs to one of the two packages" \
        diff -u <(files_under "$tmp/all") <(files_under "$tmp/destdir" | grep -v /lintian/)
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
exit $fail
