# SPDX-License-Identifier: GPL-3.0-or-later
# Pelk's release and the program's version block.
#
# The release (PELK_VERSION, its date and notes) is the one place every version text comes
# from: the project, both Debian packages and their changelogs, the AppStream metainfo,
# `pelk-cli --version` and the man pages. The top-level CMakeLists.txt reads this file before
# project(), so the release part uses plain variables only.
#
# The version block is the old program's version resource and stays as it was (file version
# 1.0.0.1, "1.0.001"); so does the About box's "Ver 1.0". C++ reads the block through the
# configured header "res/version.h" (target pelk::version). Safe to include from any
# directory, any number of times: the variables are set in the including scope, the header
# and target are made once.

# Releases, newest first; the newest is the version being built. A release is its version,
# its date (YYYY-MM-DD) and its notes, one item each (no semicolons: they part list items),
# for the metainfo and the changelogs.
set(PELK_RELEASES 1.0.1)
set(PELK_RELEASE_1.0.1_DATE "2026-12-25")
set(PELK_RELEASE_1.0.1_NOTES
    "First release: the calculator window, keeping the original program's behaviour to the last digit and the last key, and pelk-cli for scripts, band tables, sweeps and the band map."
    "Free software under the GNU General Public License, version 3 or later."
    "Two packages: pelk, the window, and pelk-cli, the command-line program, which needs no graphical toolkit.")

list(GET PELK_RELEASES 0 PELK_VERSION)
set(PELK_RELEASE_VERSION "${PELK_VERSION}")
set(PELK_RELEASE_DATE "${PELK_RELEASE_${PELK_VERSION}_DATE}")
set(PELK_DESKTOP_ID io.github.pelk.Pelk) # the AppStream component and the desktop file
set(PELK_LICENSE GPL-3.0-or-later) # SPDX

# Who makes the packages and where the source is published: a packager sets their own here
# (or with -DPELK_MAINTAINER=... on the configure line). The maintainer is the Maintainer
# field of both packages and the signature of their changelog entries, in packaging/debian/
# as in the packages of scripts/package.sh; it must read "Name <address>". The project has no
# public repository yet: the address below is a placeholder, used as the packages' homepage
# and as the metainfo's homepage, bug tracker, source and screenshot addresses.
set(PELK_MAINTAINER "Pelk developers <pelk@users.noreply.github.com>"
    CACHE STRING "Maintainer of the packages and author of their changelog: Name <address>")
set(PELK_SOURCE_REPOSITORY https://github.com/pelk/pelk
    CACHE STRING "Address of the published source repository")
set(PELK_HOMEPAGE "${PELK_SOURCE_REPOSITORY}")
if(NOT PELK_MAINTAINER MATCHES "^[^<>@,]*[^<>@, ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
    message(FATAL_ERROR "PELK_MAINTAINER '${PELK_MAINTAINER}' is not 'Name <address>'")
endif()

# The release date as seconds since 1970 at noon UTC: the time stamp of every file in the
# packages and the release tarball when SOURCE_DATE_EPOCH does not give one, so that the
# same source always makes the same files. (Days from the civil date by Hinnant's method.)
string(REGEX MATCH "^([0-9]+)-0*([0-9]+)-0*([0-9]+)$" _pelk_ymd "${PELK_RELEASE_DATE}")
set(_pelk_y ${CMAKE_MATCH_1})
if(CMAKE_MATCH_2 LESS_EQUAL 2)
    math(EXPR _pelk_y "${_pelk_y} - 1")
endif()
math(EXPR _pelk_era "${_pelk_y} / 400")
math(EXPR _pelk_yoe "${_pelk_y} - ${_pelk_era} * 400")
math(EXPR _pelk_mp "(${CMAKE_MATCH_2} + 9) % 12")
math(EXPR _pelk_doy "(153 * ${_pelk_mp} + 2) / 5 + ${CMAKE_MATCH_3} - 1")
math(EXPR _pelk_doe "${_pelk_yoe} * 365 + ${_pelk_yoe} / 4 - ${_pelk_yoe} / 100 + ${_pelk_doy}")
math(EXPR PELK_RELEASE_EPOCH "(${_pelk_era} * 146097 + ${_pelk_doe} - 719468) * 86400 + 43200")

# Making a release (the README's "Releases" says the same):
#   1. Add the release at the head of PELK_RELEASES above, with its date and notes, and
#      commit; scripts/release.sh --debian first brings packaging/debian/changelog and
#      control up to date with this file.
#   2. Tag it: git tag -s v<version> -m "Pelk <version>" (or -a for an unsigned tag).
#   3. scripts/release.sh (or the build target "release") makes build/release/
#      pelk-<version>.tar.gz from the tagged tree and its SHA256SUMS; sign the sum file with
#      gpg --armor --detach-sign build/release/SHA256SUMS and publish all three.

# Fixed fields.
set(PELK_VERSION_STRUCTURE 1 0)
set(PELK_VERSION_FILE 1 0 0 1)
set(PELK_VERSION_PRODUCT 1 0 0 1)
set(PELK_VERSION_FLAGS_MASK 0x3F)
set(PELK_VERSION_FLAGS 0)
set(PELK_VERSION_OS 0x00010001) # 16-bit Windows on MS-DOS
set(PELK_VERSION_OS_NAME "16-bit Windows on MS-DOS")
set(PELK_VERSION_FILE_TYPE 1) # application
set(PELK_VERSION_FILE_SUBTYPE 0)
set(PELK_VERSION_FILE_DATE 0)

# String block "040904E4": US English, code page 1252. Keys in their stored order; the
# unnamed key between InternalName and LegalTrademarks is the standard one for the notice of
# rights.
set(PELK_VERSION_STRING_BLOCK "040904E4")
set(PELK_VERSION_KEYS
    CompanyName FileDescription FileVersion InternalName LegalCopyright LegalTrademarks
    OriginalFilename ProductName ProductVersion)
set(PELK_VERSION_CompanyName "")
set(PELK_VERSION_FileDescription "PELK MFC Application")
set(PELK_VERSION_FileVersion "1.0.001")
set(PELK_VERSION_InternalName "PELK")
set(PELK_VERSION_LegalCopyright "")
set(PELK_VERSION_LegalTrademarks "")
set(PELK_VERSION_OriginalFilename "PELK.EXE")
set(PELK_VERSION_ProductName "PELK")
set(PELK_VERSION_ProductVersion "1.0.001")

# Translation: language, code page.
set(PELK_VERSION_LANGUAGE 0x0409)
set(PELK_VERSION_CODEPAGE 1252)

# Texts for the desktop files and the packages. The packages' synopses are noun phrases, as
# Debian writes them; the metainfo's summary starts with a capital.
set(PELK_SUMMARY "Calculator for the current maxima along an open-wire feed line")
set(PELK_SYNOPSIS "calculator for the current maxima along an open-wire feed line")
set(PELK_SYNOPSIS_CLI "command-line calculator for the current maxima along a feed line")
# Kept in lines of at most 80 characters: the Debian package shows them as they are.
set(PELK_DESCRIPTION
    "Pelk tells a radio amateur where the current maxima (Imax points, the current
loops) lie along the open-wire feed line of a centre-fed dipole. Type the
frequency in MHz and the dipole's length in feet, choose 450 ohm ladder line or
300 ohm twinlead, and Compute shows the first eight positions, in feet from the
antenna's feed point.")
set(PELK_DESCRIPTION_CLI
    "The command-line companion pelk-cli, in a package of its own, gives the same
figures for scripts, band tables and sweeps.")
set(PELK_DESCRIPTION_CLI_PACKAGE
    "pelk-cli tells a radio amateur where the current maxima (Imax points, the
current loops) lie along the open-wire feed line of a centre-fed dipole, for
450 ohm ladder line or 300 ohm twinlead: for one frequency and dipole length,
for the rows of a file, for band tables and sweeps. With --feedline it checks a
run of feed line against the current and voltage maxima on every band, suggests
runs that stay clear of them all and draws the band map. It needs no graphical
toolkit; the window is in the package pelk.")

# The configured header, once per build tree (not yet when read before project()).
if(DEFINED PROJECT_BINARY_DIR AND NOT TARGET pelk_version)
    list(JOIN PELK_VERSION_STRUCTURE ", " PELK_VERSION_STRUCTURE_CXX)
    list(JOIN PELK_VERSION_FILE ", " PELK_VERSION_FILE_CXX)
    list(JOIN PELK_VERSION_PRODUCT ", " PELK_VERSION_PRODUCT_CXX)
    set(PELK_VERSION_STRINGS_CXX "")
    foreach(_pelk_key IN LISTS PELK_VERSION_KEYS)
        string(APPEND PELK_VERSION_STRINGS_CXX
               "    {\"${_pelk_key}\", \"${PELK_VERSION_${_pelk_key}}\"},\n")
    endforeach()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
                   ${PROJECT_BINARY_DIR}/generated/res/version.h @ONLY)
    add_library(pelk_version INTERFACE)
    add_library(pelk::version ALIAS pelk_version)
    target_include_directories(pelk_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
endif()
