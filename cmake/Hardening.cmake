# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian gives its packages (dpkg-buildflags with hardening=+all), on every
# build of the programs here, whatever the build type: stack protector, format checks,
# position-independent executables, read-only relocations resolved at start (relro, bind-now),
# and the checked forms of the C library's string and memory calls (fortify).
# Only where the programs are ELF files built by GCC or Clang.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    function(pelk_without_fortify)
    endfunction()
    return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(-Wl,-z,relro -Wl,-z,now)

# Fortify works through the optimiser and warns without it, so it is only in the optimised
# build types; a compiler or a CPPFLAGS that defines it already gets the same level, not a
# redefinition warning. The sanitizer and fuzz builds go without it: its checked calls would
# go past the address sanitizer's interceptors, which check the same calls more thoroughly.
# The programs' rooms have it; pelk_without_fortify() takes it away again for the folders
# added after it (tests, benchmarks), whose set-up calls ignore results that the fortified
# declarations insist on.
set(_pelk_fortify "")
if(NOT PELK_SANITIZE AND NOT PELK_BUILD_FUZZ)
    set(_pelk_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    set(_pelk_fortify "$<${_pelk_optimised}:-U_FORTIFY_SOURCE>"
                      "$<${_pelk_optimised}:-D_FORTIFY_SOURCE=2>")
    add_compile_options(${_pelk_fortify})
endif()

function(pelk_without_fortify)
    get_property(options DIRECTORY PROPERTY COMPILE_OPTIONS)
    if(_pelk_fortify)
        list(REMOVE_ITEM options ${_pelk_fortify})
    endif()
    set_property(DIRECTORY PROPERTY COMPILE_OPTIONS ${options})
endfunction()
