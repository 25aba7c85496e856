# Installing Pelk on a desktop, and the Debian package made from the same rules.
#   cmake --install build [--prefix /usr]          programs, desktop entry, icons, metainfo, man
#   cpack --config build/CPackConfig.cmake -G DEB  pelk_<version>_<arch>.deb

include(${PROJECT_SOURCE_DIR}/res/version.cmake)

if(NOT PELK_RELEASE_VERSION VERSION_EQUAL PROJECT_VERSION)
    message(WARNING "The version block says ${PELK_RELEASE_VERSION}, the project says "
                    "${PROJECT_VERSION}; the package and metainfo follow the version block.")
endif()

set(PELK_PROJECT_LICENSE "LicenseRef-proprietary"
    CACHE STRING "SPDX licence expression of Pelk for the AppStream metainfo")
set(PELK_MAINTAINER "The Pelk developers <pelk@example.org>"
    CACHE STRING "Maintainer of the Debian package: name <address>")

# Programs: each only where this configuration builds it.
foreach(_pelk_program pelk pelk-cli)
    if(TARGET ${_pelk_program})
        install(TARGETS ${_pelk_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

# Desktop files: the entry, the icon of group 103 in the hicolor theme, the metainfo.
set(_pelk_res ${PROJECT_SOURCE_DIR}/res)
set(_pelk_gen ${PROJECT_BINARY_DIR}/generated/share)
configure_file(${_pelk_res}/io.github.pelk.Pelk.metainfo.xml.in
               ${_pelk_gen}/io.github.pelk.Pelk.metainfo.xml @ONLY)
configure_file(${_pelk_res}/pelk.1.in ${_pelk_gen}/pelk.1 @ONLY)

install(FILES ${_pelk_res}/pelk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pelk_res}/pelk.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
install(FILES ${_pelk_res}/pelk.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_pelk_gen}/io.github.pelk.Pelk.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man pages: the program's, and pelk-cli's where its room has one.
install(FILES ${_pelk_gen}/pelk.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(EXISTS ${PROJECT_SOURCE_DIR}/cli/pelk-cli.1)
    install(FILES ${PROJECT_SOURCE_DIR}/cli/pelk-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelk)
set(CPACK_PACKAGE_VERSION ${PELK_RELEASE_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pelk developers")
set(CPACK_PACKAGE_CONTACT "${PELK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PELK_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${PELK_DESCRIPTION}\n\n${PELK_DESCRIPTION_CLI}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELK_MAINTAINER}")
# Library packages from what the programs link; the Qt platform plugins are loaded at run time,
# so no link shows them and they are named here.
find_program(PELK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PELK_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
if(TARGET pelk)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
include(CPack)
