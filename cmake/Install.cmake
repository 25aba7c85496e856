# SPDX-License-Identifier: GPL-3.0-or-later
# Installing Pelk on a desktop, and the Debian packages made from the same rules.
#   cmake --install build [--prefix /usr]   everything this configuration builds
#   scripts/package.sh                      the Debian packages (cmake/Package.cmake)
# Every file belongs to one of two components, one per package: gui (pelk: the window, its
# desktop entry, icons, metainfo and man page) and cli (pelk-cli, its man page and an example
# for --batch). Each package's folder under share/doc holds the release notes (changelog.gz).
# The files only a Debian package has are installed only by a component's install, as CPack
# makes it: the copyright file and the Debian changelog under share/doc, the notes to lintian
# under share/lintian/overrides (packaging/debian/). A plain cmake --install, and the
# packages built from packaging/debian, whose debhelper adds its own, go without them.

include(${PROJECT_SOURCE_DIR}/res/version.cmake)

set(PELK_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the packages (the part after the -)")

set(_pelk_res ${PROJECT_SOURCE_DIR}/res)
set(_pelk_gen ${PROJECT_BINARY_DIR}/generated/share)
set(_pelk_components "")
if(TARGET pelk)
    list(APPEND _pelk_components gui)
endif()
if(TARGET pelk-cli)
    list(APPEND _pelk_components cli)
endif()
if(NOT _pelk_components)
    return()
endif()

# pelk_escape_xml(VAR TEXT): TEXT with the characters XML reserves written as references.
function(pelk_escape_xml var text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()

# pelk_wrap(VAR TEXT WIDTH FIRST REST): TEXT broken at blanks into lines of at most WIDTH
# characters, the first after the prefix FIRST, the others after REST; a newline after each.
function(pelk_wrap var text width first rest)
    string(REGEX REPLACE "[ \t\n]+" ";" words "${text}")
    set(out "")
    set(line "${first}")
    set(prefix "${first}")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" long)
        if(line STREQUAL prefix)
            string(APPEND line "${word}")
        elseif(long GREATER width)
            string(APPEND out "${line}\n")
            set(prefix "${rest}")
            set(line "${rest}${word}")
        else()
            string(APPEND line " ${word}")
        endif()
    endforeach()
    set(${var} "${out}${line}\n" PARENT_SCOPE)
endfunction()

# pelk_rfc2822_date(VAR YYYY-MM-DD): the date at noon UTC the way Debian changelogs write it,
# "Fri, 25 Dec 2026 12:00:00 +0000"; the weekday by Sakamoto's method.
function(pelk_rfc2822_date var date)
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "Release date '${date}' is not YYYY-MM-DD")
    endif()
    math(EXPR y "${CMAKE_MATCH_1}")
    math(EXPR m "${CMAKE_MATCH_2}")
    math(EXPR d "${CMAKE_MATCH_3}")
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR i "${m} - 1")
    list(GET offsets ${i} t)
    set(yy ${y})
    if(m LESS 3)
        math(EXPR yy "${y} - 1")
    endif()
    math(EXPR w "(${yy} + ${yy} / 4 - ${yy} / 100 + ${yy} / 400 + ${t} + ${d}) % 7")
    set(days Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET days ${w} day)
    list(GET months ${i} month)
    set(${var} "${day}, ${d} ${month} ${y} 12:00:00 +0000" PARENT_SCOPE)
endfunction()

# The releases as the metainfo lists them, as the release notes and as the Debian changelog
# tell them.
set(PELK_RELEASES_XML "")
set(_pelk_changelog "")
set(_pelk_notes "")
foreach(_pelk_release IN LISTS PELK_RELEASES)
    set(_pelk_date "${PELK_RELEASE_${_pelk_release}_DATE}")
    string(APPEND PELK_RELEASES_XML
           "    <release version=\"${_pelk_release}\" date=\"${_pelk_date}\">\n"
           "      <description>\n        <ul>\n")
    string(APPEND _pelk_changelog
           "pelk (${_pelk_release}-${PELK_DEBIAN_REVISION}) unstable; urgency=medium\n\n")
    string(APPEND _pelk_notes "Pelk ${_pelk_release} (${_pelk_date})\n\n")
    foreach(_pelk_note IN LISTS PELK_RELEASE_${_pelk_release}_NOTES)
        pelk_escape_xml(_pelk_item "${_pelk_note}")
        string(APPEND PELK_RELEASES_XML "          <li>${_pelk_item}</li>\n")
        pelk_wrap(_pelk_item "${_pelk_note}" 80 "  * " "    ")
        string(APPEND _pelk_changelog "${_pelk_item}")
        string(APPEND _pelk_notes "${_pelk_item}")
    endforeach()
    pelk_rfc2822_date(_pelk_date "${_pelk_date}")
    string(APPEND PELK_RELEASES_XML "        </ul>\n      </description>\n    </release>\n")
    string(APPEND _pelk_changelog "\n -- ${PELK_MAINTAINER}  ${_pelk_date}\n\n")
    string(APPEND _pelk_notes "\n")
endforeach()
string(REGEX REPLACE "\n\n$" "\n" _pelk_changelog "${_pelk_changelog}")
string(REGEX REPLACE "\n\n$" "\n" _pelk_notes "${_pelk_notes}")
# Written only when they change, so that an unchanged text is not compressed again.
function(pelk_write_if_changed path text)
    set(old "")
    if(EXISTS ${path})
        file(READ ${path} old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE ${path} "${text}")
    endif()
endfunction()
pelk_write_if_changed(${_pelk_gen}/changelog.Debian "${_pelk_changelog}")
pelk_write_if_changed(${_pelk_gen}/changelog "${_pelk_notes}")

# Man pages and changelogs are installed compressed (gzip -9n: the best compression, no name
# or time stamp in the file, so the same text always gives the same file).
find_program(PELK_GZIP gzip REQUIRED)
set(_pelk_gzipped "")
function(pelk_gzip source)
    get_filename_component(name ${source} NAME)
    set(out ${_pelk_gen}/gz/${name})
    add_custom_command(OUTPUT ${out}.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${out}
                       COMMAND ${PELK_GZIP} -9nf ${out}
                       DEPENDS ${source} VERBATIM)
    set(_pelk_gzipped ${_pelk_gzipped} ${out}.gz PARENT_SCOPE)
endfunction()

pelk_gzip(${_pelk_gen}/changelog.Debian)
pelk_gzip(${_pelk_gen}/changelog)
foreach(_pelk_component IN LISTS _pelk_components)
    if(_pelk_component STREQUAL gui)
        set(_pelk_package pelk)
    else()
        set(_pelk_package pelk-cli)
    endif()
    set(_pelk_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${_pelk_package})
    install(FILES ${_pelk_gen}/gz/changelog.gz DESTINATION ${_pelk_doc}
            COMPONENT ${_pelk_component})
    # Only in the packages of CPack (a component's install), not in a plain cmake --install.
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/${_pelk_package}.copyright
            DESTINATION ${_pelk_doc} RENAME copyright COMPONENT ${_pelk_component}
            EXCLUDE_FROM_ALL)
    install(FILES ${_pelk_gen}/gz/changelog.Debian.gz DESTINATION ${_pelk_doc}
            COMPONENT ${_pelk_component} EXCLUDE_FROM_ALL)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/${_pelk_package}.lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${_pelk_package}
            COMPONENT ${_pelk_component} EXCLUDE_FROM_ALL)
endforeach()

# The window: program, desktop entry, the icon of group 103 in the hicolor theme, metainfo and
# man page.
if(TARGET pelk)
    install(TARGETS pelk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
    configure_file(${_pelk_res}/io.github.pelk.Pelk.metainfo.xml.in
                   ${_pelk_gen}/${PELK_DESKTOP_ID}.metainfo.xml @ONLY)
    configure_file(${_pelk_res}/pelk.1.in ${_pelk_gen}/pelk.1 @ONLY)
    pelk_gzip(${_pelk_gen}/pelk.1)
    install(FILES ${_pelk_res}/${PELK_DESKTOP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
    install(FILES ${_pelk_res}/pelk.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps COMPONENT gui)
    install(FILES ${_pelk_res}/pelk-48.png RENAME pelk.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps COMPONENT gui)
    install(FILES ${_pelk_res}/pelk.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
    install(FILES ${_pelk_gen}/${PELK_DESKTOP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT gui)
    install(FILES ${_pelk_gen}/gz/pelk.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT gui)
endif()

# The command-line program, its man page, whose .TH line takes the release, and a file of
# rows for --batch.
if(TARGET pelk-cli)
    install(TARGETS pelk-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
    install(FILES ${_pelk_res}/examples/doublets.tsv
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pelk-cli/examples COMPONENT cli)
    configure_file(${PROJECT_SOURCE_DIR}/cli/pelk-cli.1 ${_pelk_gen}/pelk-cli.1 @ONLY)
    pelk_gzip(${_pelk_gen}/pelk-cli.1)
    install(FILES ${_pelk_gen}/gz/pelk-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT cli)
    # Shell completion, written by pelk-cli from its own options, where each shell looks:
    # bash-completion's completions, zsh's and fish's vendor folders.
    set(_pelk_completion ${_pelk_gen}/completion)
    set(_pelk_completion_files "")
    foreach(_pelk_shell_file "bash;pelk-cli;bash-completion/completions"
                             "zsh;_pelk-cli;zsh/vendor-completions"
                             "fish;pelk-cli.fish;fish/vendor_completions.d")
        list(GET _pelk_shell_file 0 _pelk_shell)
        list(GET _pelk_shell_file 1 _pelk_name)
        list(GET _pelk_shell_file 2 _pelk_dir)
        add_custom_command(OUTPUT ${_pelk_completion}/${_pelk_shell}/${_pelk_name}
                           COMMAND ${CMAKE_COMMAND} -E make_directory ${_pelk_completion}/${_pelk_shell}
                           COMMAND sh -c "\"$1\" --completion ${_pelk_shell} > \"$2\"" sh
                                   $<TARGET_FILE:pelk-cli> ${_pelk_completion}/${_pelk_shell}/${_pelk_name}
                           DEPENDS pelk-cli VERBATIM)
        list(APPEND _pelk_completion_files ${_pelk_completion}/${_pelk_shell}/${_pelk_name})
        install(FILES ${_pelk_completion}/${_pelk_shell}/${_pelk_name}
                DESTINATION ${CMAKE_INSTALL_DATADIR}/${_pelk_dir} COMPONENT cli)
    endforeach()
    add_custom_target(pelk_completion ALL DEPENDS ${_pelk_completion_files})
endif()

add_custom_target(pelk_gzipped ALL DEPENDS ${_pelk_gzipped})

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
