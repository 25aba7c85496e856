# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages, one per install component (cmake/Install.cmake), from one build:
#   pelk      the window, its desktop entry, icons, metainfo and man page
#   pelk-cli  the command-line program and its man page; it links no Qt
# scripts/package.sh makes them from a release build. The library dependencies come from
# the programs themselves (dpkg-shlibdeps); the Qt platform plugins are loaded at run time,
# so no link shows them and they are named here.

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${_pelk_components})
set(CPACK_STRIP_FILES ON)
set(CPACK_PELK_STRIP "${CMAKE_STRIP}") # read by StripPrograms.cmake
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_PACKAGE_NAME pelk)
set(CPACK_PACKAGE_VERSION ${PELK_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pelk developers")
set(CPACK_PACKAGE_CONTACT "${PELK_DEBIAN_MAINTAINER}")
# Each package's synopsis is the first line of its own description. CPack would put a common
# summary before both unless that summary is its default, so it is left at the default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PELK_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE pelk) # the changelog's name for both
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELK_DEBIAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PELK_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_GUI_PACKAGE_NAME pelk)
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_GUI_PACKAGE_SUGGESTS pelk-cli)
set(CPACK_DEBIAN_GUI_DESCRIPTION "${PELK_SUMMARY}\n${PELK_DESCRIPTION}\n\n${PELK_DESCRIPTION_CLI}")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME pelk-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS nec2c) # the antenna engine of the band map
set(CPACK_DEBIAN_CLI_DESCRIPTION "${PELK_SUMMARY_CLI}\n${PELK_DESCRIPTION_CLI_PACKAGE}")

include(CPack)
