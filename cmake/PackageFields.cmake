# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack twice (cmake/Package.cmake):
# - before it packs (CPACK_PROJECT_CONFIG_FILE): the time stamp of every file in the
#   packages is SOURCE_DATE_EPOCH, the release date at noon UTC unless the caller sets one,
#   so that the same build always packs to the same bytes; the Debian packages go under /usr
#   and the source tarball keeps its own paths.
# - after it has made the Debian packages (CPACK_POST_BUILD_SCRIPTS): the control fields
#   that CPack has no setting for are written into pelk-cli's package, which dpkg-deb then
#   builds again: Multi-Arch: foreign (it answers the same on every architecture) and
#   Static-Built-Using, the option library compiled into it.
if(NOT CPACK_PACKAGE_FILES)
    if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
        set(ENV{SOURCE_DATE_EPOCH} "${CPACK_PELK_RELEASE_EPOCH}")
    endif()
    if(CPACK_GENERATOR STREQUAL "DEB")
        set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    else()
        set(CPACK_PACKAGING_INSTALL_PREFIX "")
    endif()
    return()
endif()

foreach(_pelk_deb IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(_pelk_name "${_pelk_deb}" NAME)
    if(NOT _pelk_name MATCHES "^pelk-cli_.*\\.deb$")
        continue()
    endif()
    set(_pelk_tree "${CPACK_TOPLEVEL_DIRECTORY}/fields")
    file(REMOVE_RECURSE "${_pelk_tree}")
    execute_process(COMMAND dpkg-deb -R "${_pelk_deb}" "${_pelk_tree}"
                    RESULT_VARIABLE _pelk_result)
    if(NOT _pelk_result EQUAL 0)
        message(FATAL_ERROR "dpkg-deb could not unpack ${_pelk_deb}")
    endif()
    file(READ "${_pelk_tree}/DEBIAN/control" _pelk_control)
    string(REGEX REPLACE "\n(Description:)" "\nMulti-Arch: foreign\n\\1" _pelk_control
           "${_pelk_control}")
    if(CPACK_PELK_STATIC_BUILT_USING)
        string(REGEX REPLACE "\n(Description:)"
               "\nStatic-Built-Using: ${CPACK_PELK_STATIC_BUILT_USING}\n\\1" _pelk_control
               "${_pelk_control}")
    endif()
    file(WRITE "${_pelk_tree}/DEBIAN/control" "${_pelk_control}")
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${_pelk_tree}"
                            "${_pelk_deb}"
                    RESULT_VARIABLE _pelk_result OUTPUT_QUIET)
    if(NOT _pelk_result EQUAL 0)
        message(FATAL_ERROR "dpkg-deb could not build ${_pelk_deb} again")
    endif()
    file(REMOVE_RECURSE "${_pelk_tree}")
endforeach()
