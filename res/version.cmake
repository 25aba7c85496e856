# The program's version block: every field of its version resource, and the texts the
# desktop files take from it. C++ reads it through the configured header "res/version.h"
# (target pelk::version); the AppStream metainfo, the man page and the Debian package read
# the variables. Safe to include from any directory, any number of times: the variables are
# set in the including scope, the header and target are made once.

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

# Texts for the desktop: the release number is the product version text with its leading
# zeros dropped ("1.0.001" is release 1.0.1).
string(REPLACE "." ";" _pelk_parts "${PELK_VERSION_ProductVersion}")
set(PELK_RELEASE_VERSION "")
foreach(_pelk_part IN LISTS _pelk_parts)
    math(EXPR _pelk_part "${_pelk_part}") # "001" -> 1
    list(APPEND PELK_RELEASE_VERSION ${_pelk_part})
endforeach()
list(JOIN PELK_RELEASE_VERSION "." PELK_RELEASE_VERSION)
set(PELK_RELEASE_DATE "2026-12-22")
set(PELK_SUMMARY "Find the current maxima along an open-wire feed line")
# Kept in lines of at most 80 characters: the Debian package shows them as they are.
set(PELK_DESCRIPTION
    "Pelk tells a radio amateur where the current maxima (Imax points, the current
loops) lie along the open-wire feed line of a centre-fed dipole. Type the
frequency in MHz and the dipole's length in feet, choose 450 ohm ladder line or
300 ohm twinlead, and Compute shows the first eight positions, in feet from the
antenna's feed point.")
set(PELK_DESCRIPTION_CLI
    "The command-line companion pelk-cli gives the same figures for scripts, band
tables and sweeps.")

# The configured header, once per build tree.
if(NOT TARGET pelk_version)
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
