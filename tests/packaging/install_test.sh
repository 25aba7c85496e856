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
#     the same bytes when packed again, and lintian's verdict.
#   install_test.sh debian BUILD SOURCE RELEASE DATE SANITIZE [MISSING_TARGET...]
#     the packages of dpkg-buildpackage from packaging/debian, built twice from the release
#     tarball: with the tests under the distribution's flags, the same bytes both times, the
#     fields and files of cpack's, and lintian's verdict on them and the source.
# Exits 77 (skipped) when a program is not built in this configuration, when a tool is
# missing (debhelper among them), outside a git checkout (debian), or for the packages of a
# sanitizer build (they are never shipped).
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
        usr/share/doc/pelk/changelog.gz \
        usr/share/doc/pelk/copyright \
        usr/share/icons/hicolor/32x32/apps/pelk.png \
        usr/share/icons/hicolor/48x48/apps/pelk.png \
        usr/share/icons/hicolor/scalable/apps/pelk.svg \
        usr/share/lintian/overrides/pelk \
        usr/share/man/man1/pelk.1.gz \
        usr/share/metainfo/$desktop_id.metainfo.xml
}
files_cli() {
    printf '%s\n' usr/bin/pelk-cli \
        usr/share/bash-completion/completions/pelk-cli \
        usr/share/doc/pelk-cli/changelog.Debian.gz \
        usr/share/doc/pelk-cli/changelog.gz \
        usr/share/doc/pelk-cli/copyright \
        usr/share/doc/pelk-cli/examples/doublets.tsv \
        usr/share/fish/vendor_completions.d/pelk-cli.fish \
        usr/share/lintian/overrides/pelk-cli \
        usr/share/man/man1/pelk-cli.1.gz \
        usr/share/zsh/vendor-completions/_pelk-cli
}
# The files that only the Debian packages have.
debian_only='/lintian/|/copyright$|/changelog\.Debian\.gz$'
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
    local example=$1/usr/share/doc/pelk-cli/examples/doublets.tsv
    printed=$("$1/usr/bin/pelk-cli" --batch "$example" 2>&1) || true
    check "pelk-cli answers every row of the example (it printed '${printed%%$'\n'*}'...)" \
        test "$(grep -cvE '^(#|$)' "$example")" = \
        "$(grep -cxE '([0-9]+\.[0-9]  ){7}[0-9]+\.[0-9]' <<<"$printed")"
}

# Fortify leaves no mark that every program shows, so the compile commands are read: the
# programs' rooms are compiled with it in an optimised build, and all with the stack
# protector; the project adds no fortify to tests and benchmarks. Only what the project
# adds is judged: the flags a packager gives (CMAKE_CXX_FLAGS, from dpkg-buildflags with
# their own fortify) are taken off each command first.
check_hardening() { # check_hardening BUILD
    local build_type
    build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$1/CMakeCache.txt")
    check "hardening flags on every compile of the programs ($build_type build)" \
        python3 - "$1/compile_commands.json" "$1/CMakeCache.txt" "$build_type" <<'EOF'
import json, re, sys
commands, cache, build_type = sys.argv[1], sys.argv[2], sys.argv[3]
optimised = build_type in ("Release", "RelWithDebInfo", "MinSizeRel")
given = []
for line in open(cache):
    m = re.match(r"CMAKE_CXX_FLAGS(_[A-Z]+)?:[A-Z]+=(.*)$", line.rstrip("\n"))
    if m and (m.group(1) is None or m.group(1) == "_" + build_type.upper()):
        given += m.group(2).split()
bad = []
for entry in json.load(open(commands)):
    command = entry["command"].split()
    for flag in given:
        if flag in command:
            command.remove(flag)
    output = command[command.index("-o") + 1] if "-o" in command else entry["file"]
    program = not output.startswith(("tests/", "bench/", "fuzz/"))
    want = ["-fstack-protector-strong"]
    if program and optimised:
        want += ["-U_FORTIFY_SOURCE", "-D_FORTIFY_SOURCE=2"]
    missing = [flag for flag in want if flag not in command]
    if missing or (not program and "-D_FORTIFY_SOURCE=2" in command):
        bad.append(f"{output}: {' '.join(missing) or 'fortify added to a test'}")
if bad:
    print("\n".join(bad[:10]))
sys.exit(1 if bad else 0)
EOF
}

# The Debian files a package has: its copyright and the changelogs.
check_debian_files() { # check_debian_files ROOT PACKAGE
    local first
    first=$(zcat "$1/usr/share/doc/$2/changelog.Debian.gz" | head -n 1) || true
    check "Debian changelog of $2 opens with the release ($first)" \
        test "$first" = "pelk ($release-$revision) unstable; urgency=medium"
    check "copyright of $2 is machine-readable, GPL-3+, no file pattern but *" \
        bash -c 'head -n 1 "$1" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
                 grep -qx "License: GPL-3+" "$1" && ! grep "^Files:" "$1" | grep -vqx "Files: \*"' _ \
        "$1/usr/share/doc/$2/copyright"
}

case $mode in
install)
    need_tool desktop-file-validate
    need_tool appstreamcli
    root=$tmp/root
    install_into "$root"
    # The copyright files, the Debian changelogs and the notes to lintian come only with the
    # packages.
    check "files where they belong, none of them a Debian package's own" \
        diff -u <({ files_gui; files_cli; } | grep -vE "$debian_only" | LC_ALL=C sort) \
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
    check "metainfo names the source repository and a screenshot in it" \
        bash -c 'grep -q "<url type=\"vcs-browser\">https://" "$1" &&
                 grep -qE "<image>https://.*/res/screenshot\.png</image>" "$1"' _ "$metainfo"
    check "the screenshot is a picture of the window" \
        bash -c 'file "$1" | grep -qE "PNG image data, [0-9]+ x [0-9]+"' _ "$source/res/screenshot.png"

    # The release where the man pages and the changelog show it.
    for page in pelk pelk-cli; do
        th=$(zcat "$root/usr/share/man/man1/$page.1.gz" | grep -m1 '^\.TH') || true
        check "man page $page carries the release and its date ($th)" \
            test "$th" = ".TH ${page^^} 1 \"$date\" \"Pelk $release\" \"User Commands\""
    done
    for package in pelk pelk-cli; do
        first=$(zcat "$root/usr/share/doc/$package/changelog.gz" | head -n 1) || true
        check "release notes of $package open with the release ($first)" \
            test "$first" = "Pelk $release ($date)"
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
    # Without SOURCE_DATE_EPOCH the packages take the release date, so a second run, a
    # second later, packs the same bytes.
    for run in pkg again; do
        env -u SOURCE_DATE_EPOCH cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/$run" \
            >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; echo "FAILED: cpack"; exit 1; }
        [ $run = again ] || sleep 1.1
    done
    arch=$(dpkg --print-architecture)
    check "cpack made the two packages" \
        diff -u <(printf '%s\n' "pelk-cli_$release-${revision}_$arch.deb" "pelk_$release-${revision}_$arch.deb") \
        <(cd "$tmp/pkg" && ls -1 ./*.deb | sed 's|^\./||' | LC_ALL=C sort)
    [ "$fail" -eq 0 ] || { cat "$tmp/cpack.log"; exit 1; }
    epoch=$(date -u -d "$date 12:00" +%s)
    maintainer=$(sed -n 's/^PELK_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")

    for package in pelk pelk-cli; do
        deb=$tmp/pkg/${package}_$release-${revision}_$arch.deb
        field() { dpkg-deb -f "$deb" "$1"; }
        check "$package: name, version $release-$revision, section, source" \
            test "$(field Package) $(field Version) $(field Section) $(field Source)" = \
            "$package $release-$revision hamradio pelk"
        check "$package: the maintainer of res/version.cmake ($maintainer)" \
            test "$(field Maintainer)" = "$maintainer"
        check "$package: the same bytes when packed again" \
            cmp "$deb" "$tmp/again/${package}_$release-${revision}_$arch.deb"
        check "$package: every file dated the release, noon UTC" \
            bash -c '! dpkg-deb --fsys-tarfile "$1" | tar -tv --full-time -f - |
                     grep -v " $(date -u -d @"$2" "+%Y-%m-%d %H:%M:%S") "' _ "$deb" "$epoch"
        synopsis=$(field Description | head -n 1)
        check "$package: the synopsis is a noun phrase ($synopsis)" \
            bash -c '[[ "$1" =~ ^[a-z] && "$1" != *. && ${#1} -le 80 ]]' _ "$synopsis"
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
            check "pelk-cli: Multi-Arch: foreign" test "$(field Multi-Arch)" = foreign
            check "pelk-cli: Static-Built-Using names the option library" \
                bash -c '[[ "$1" =~ ^cli11\ \(=\ [^\)]+\)$ ]]' _ "$(field Static-Built-Using)"
            want=files_cli program=usr/bin/pelk-cli
        fi

        root=$tmp/$package
        mkdir "$root"
        dpkg -x "$deb" "$root"
        check "$package: its files and no others" diff -u <(sorted $want) <(files_under "$root")
        check_debian_files "$root" "$package"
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

    check_hardening "$build"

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
        diff -u <(files_under "$tmp/all") <(files_under "$tmp/destdir" | grep -vE "$debian_only")

    # package_source: the source folder under pelk-RELEASE/, the files git would keep and no
    # build folder, package or tarball.
    cpack --config "$build/CPackSourceConfig.cmake" -B "$tmp/source" >"$tmp/cpack.log" 2>&1 ||
        { cat "$tmp/cpack.log"; echo "FAILED: package_source"; exit 1; }
    tar -tzf "$tmp/source/pelk-$release.tar.gz" | grep -v '/$' | LC_ALL=C sort >"$tmp/source.list"
    check "package_source: every file under pelk-$release/, none from a build or a package" \
        bash -c '! grep -vE "^pelk-$2/" "$1" && ! grep -E "/build[^/]*/|\.deb$|\.tar\.[a-z]+$" "$1"' _ \
        "$tmp/source.list" "$release"
    if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
        check "package_source: the files git keeps" \
            diff -u <(git -C "$source" ls-files -co --exclude-standard | sed "s|^|pelk-$release/|" |
                      LC_ALL=C sort) "$tmp/source.list"
    fi
    ;;
debian)
    # The distribution's way, from the release tarball of the working tree: dpkg-buildpackage
    # with packaging/debian as debian/, once with the tests (under the distribution's flags)
    # and once without them in another folder; both must give the same packages, and the
    # same fields and files as the packages of cpack.
    if [ "$sanitize" = ON ]; then
        echo "SKIP: the distribution's build is tried from the normal build's tests"
        exit 77
    fi
    need_tool git
    need_tool dpkg-buildpackage
    command -v dh >/dev/null ||
        { echo "SKIP: debhelper is missing (scripts/deps.sh installs it)"; exit 77; }
    need_tool lintian
    need_tool cpack
    git -C "$source" rev-parse --git-dir >/dev/null 2>&1 ||
        { echo "SKIP: not a git checkout, so no release tarball to build from"; exit 77; }
    # Jobs for the build with the tests; the shorter one without them takes half as many.
    jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
    arch=$(dpkg --print-architecture)
    maintainer=$(sed -n 's/^PELK_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
    bash "$source/scripts/release.sh" --worktree --out "$tmp/release" >"$tmp/release.log" 2>&1 ||
        { cat "$tmp/release.log"; echo "FAILED: scripts/release.sh --worktree"; exit 1; }

    # packaging/debian is what res/version.cmake says (scripts/release.sh --debian).
    check "packaging/debian/changelog is the changelog of res/version.cmake" \
        diff -u "$build/generated/share/changelog.Debian" "$source/packaging/debian/changelog"
    check "packaging/debian/control names the maintainer of res/version.cmake" \
        grep -qxF "Maintainer: $maintainer" "$source/packaging/debian/control"

    # The two builds run side by side, each with its own log.
    build_package() { # build_package RUN DEB_BUILD_OPTIONS [ARGS...]
        local dir=$tmp/$1 options=$2
        shift 2
        mkdir -p "$dir"
        cp "$tmp/release/pelk-$release.tar.gz" "$dir/pelk_$release.orig.tar.gz"
        tar -xzf "$dir/pelk_$release.orig.tar.gz" -C "$dir"
        cp -r "$dir/pelk-$release/packaging/debian" "$dir/pelk-$release/debian"
        (cd "$dir/pelk-$release" && env -u SOURCE_DATE_EPOCH -u CXXFLAGS -u CPPFLAGS \
            -u LDFLAGS DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc "$@") \
            >"$dir.log" 2>&1 ||
            { tail -n 60 "$dir.log"; echo "FAILED: dpkg-buildpackage ($options)"; return 1; }
    }
    build_package checked "parallel=$jobs" &
    first=$!
    build_package unchecked/elsewhere "nocheck parallel=$(((jobs + 1) / 2))" -b &
    second=$!
    wait $first || exit 1
    wait $second || exit 1
    checked=$tmp/checked unchecked=$tmp/unchecked/elsewhere
    check "dpkg-buildpackage ran the tests, and they passed" \
        grep -qE '^100% tests passed, 0 tests failed out of [1-9]' "$tmp/checked.log"
    # The distribution's flags bring their own fortify, to the tests too; the project adds
    # what it adds all the same.
    check_hardening "$checked/pelk-$release/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)"
    check "a build without the tests still has a test target for ctest" \
        bash -c 'ctest --test-dir "$1" >"$2" 2>&1 && ! grep -q "No test configuration file" "$2"' _ \
        "$unchecked/pelk-$release/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)" "$tmp/ctest.log"
    check "the tests were built with the distribution's flags (fortify among them)" \
        bash -c 'grep -q "filecmds_test.cpp" "$1" &&
                 grep "app_filecmds_test.dir/filecmds_test.cpp.o" "$1" | grep -q -- "-D_FORTIFY_SOURCE=2"' _ \
        "$checked/pelk-$release/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/compile_commands.json"
    env -u SOURCE_DATE_EPOCH cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/cpack" \
        >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; echo "FAILED: cpack"; exit 1; }
    for package in pelk pelk-cli; do
        deb=${package}_$release-${revision}_$arch.deb
        check "$package: built twice, in two folders, with and without tests: the same bytes" \
            cmp "$checked/$deb" "$unchecked/$deb"
        check "$package: the debug symbols built twice: the same bytes" \
            cmp "$checked/${package}-dbgsym_$release-${revision}_$arch.deb" \
            "$unchecked/${package}-dbgsym_$release-${revision}_$arch.deb"
        fields() { for f in Package Version Architecture Maintainer Section Priority Homepage \
                           Multi-Arch Static-Built-Using Suggests Depends Description; do
                       printf '%s: %s\n' "$f" "$(dpkg-deb -f "$1" "$f")"; done; }
        check "$package: the fields of cpack's package" \
            diff -u <(fields "$tmp/cpack/$deb") <(fields "$checked/$deb")
        [ $package = pelk ] && want=files_gui || want=files_cli
        mkdir "$tmp/root-$package"
        dpkg -x "$checked/$deb" "$tmp/root-$package"
        check "$package: its files and no others" \
            diff -u <(sorted $want) <(files_under "$tmp/root-$package")
        check_debian_files "$tmp/root-$package" "$package"
    done
    check_cli_runs "$tmp/root-pelk-cli"

    # debhelper copies pelk-cli's fields into its debug symbols package, which has no notes
    # to lintian of its own: the one remark about the field lintian does not know yet there.
    lintian --pedantic "$checked/pelk_$release-${revision}_$arch.changes" >"$tmp/lintian.log" 2>&1 || true
    sed "s/^/lintian: /" "$tmp/lintian.log"
    check "lintian --pedantic on the source and the packages finds no error, warning or pedantic remark" \
        bash -c '! grep -E "^[EWP]: " "$1" | grep -vx "W: pelk-cli-dbgsym: unknown-field Static-Built-Using"' _ \
        "$tmp/lintian.log"
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
exit $fail
