# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages, one per install component (cmake/Install.cmake), from one build:
#   pelk      the window, its desktop entry, icons, metainfo and man page
#   pelk-cli  the command-line program, its man page and an example; it links no Qt
# scripts/package.sh makes them from a release build. The library dependencies come from
# the programs themselves (dpkg-shlibdeps); the Qt platform plugins are loaded at run time,
# so no link shows them and they are named here. The fields CPack cannot write (Multi-Arch,
# Static-Built-Using) and the time stamps are set by cmake/PackageFields.cmake as cpack runs.
# The source tarball of a release comes from scripts/release.sh (target "release"), made
# from the tagged tree; package_source packs the source folder as it is, without the build.

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${_pelk_components})
set(CPACK_STRIP_FILES ON)
set(CPACK_PELK_STRIP "${CMAKE_STRIP}") # read by StripPrograms.cmake
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageFields.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageFields.cmake)
set(CPACK_PELK_RELEASE_EPOCH ${PELK_RELEASE_EPOCH})

set(CPACK_PACKAGE_NAME pelk)
set(CPACK_PACKAGE_VERSION ${PELK_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pelk developers")
set(CPACK_PACKAGE_CONTACT "${PELK_MAINTAINER}")
# Each package's synopsis is the first line of its own description. CPack would put a common
# summary before both unless that summary is its default, so it is left at the default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PELK_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE pelk) # the changelog's name for both
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PELK_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_GUI_PACKAGE_NAME pelk)
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_GUI_PACKAGE_SUGGESTS pelk-cli)
set(CPACK_DEBIAN_GUI_DESCRIPTION "${PELK_SYNOPSIS}\n${PELK_DESCRIPTION}\n\n${PELK_DESCRIPTION_CLI}")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME pelk-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS nec2c) # the antenna engine of the band map
set(CPACK_DEBIAN_CLI_DESCRIPTION "${PELK_SYNOPSIS_CLI}\n${PELK_DESCRIPTION_CLI_PACKAGE}")
# The option library is compiled into pelk-cli from its headers: the package names the
# library's source package and version it was built with, as debhelper's packages do.
set(CPACK_PELK_STATIC_BUILT_USING "")
find_program(PELK_DPKG_QUERY dpkg-query)
if(PELK_DPKG_QUERY)
    execute_process(COMMAND ${PELK_DPKG_QUERY} -W "-f=\${source:Package} (= \${source:Version})"
                            libcli11-dev
                    OUTPUT_VARIABLE CPACK_PELK_STATIC_BUILT_USING RESULT_VARIABLE _pelk_result
                    ERROR_QUIET)
    if(NOT _pelk_result EQUAL 0)
        set(CPACK_PELK_STATIC_BUILT_USING "")
    endif()
endif()

# The source folder as it is, for package_source: what git ignores and any build folder stay
# out, and the files keep their paths (no install prefix).
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME pelk-${PELK_VERSION})
string(REGEX REPLACE "([.+*?^$()|])" "\\\\\\\\\\1" _pelk_top "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "^${_pelk_top}/build[^/]*/" "^${_pelk_top}/out/"
    "/__pycache__/" "/node_modules/" "^${_pelk_top}/fuzz/artifacts/" "\\\\.swp$"
    "${PROJECT_BINARY_DIR}/")

include(CPack)

find_program(PELK_BASH bash)
if(PELK_BASH)
    add_custom_target(release
        COMMAND ${PELK_BASH} ${PROJECT_SOURCE_DIR}/scripts/release.sh
                --out ${PROJECT_BINARY_DIR}/release
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} USES_TERMINAL VERBATIM)
endif()
