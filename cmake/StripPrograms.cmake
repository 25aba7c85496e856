# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack between installing the components and packing them (CPACK_PRE_BUILD_SCRIPTS):
# strips the programs the way Debian's own packages are stripped (dh_strip), also removing
# the compiler's .comment and .note sections, which CPack's plain strip leaves in place.
file(GLOB_RECURSE _pelk_files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER _pelk_files INCLUDE REGEX "/bin/[^/]+$")
foreach(_pelk_program IN LISTS _pelk_files)
    execute_process(COMMAND "${CPACK_PELK_STRIP}" --remove-section=.comment
                            --remove-section=.note --strip-unneeded "${_pelk_program}"
                    RESULT_VARIABLE _pelk_result)
    if(NOT _pelk_result EQUAL 0)
        message(FATAL_ERROR "Could not strip ${_pelk_program}")
    endif()
endforeach()
