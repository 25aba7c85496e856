# SPDX-License-Identifier: GPL-3.0-or-later
# One helper defines every fuzz target: a libFuzzer program under the address and
# undefined-behaviour sanitizers, with the sources of the rooms it reaches built in directly
# so that they are instrumented like it (the fuzz build has no Qt).
#   pelk_add_fuzz_target(NAME name SOURCES a.cpp ... [ROOMS calc antenna bandmap report cli])
# ROOMS: calc/, antenna/, bandmap/, report/ and cli/ (without its main) as plain C++, cli/ with CLI11.
function(pelk_add_fuzz_target)
    cmake_parse_arguments(F "" "NAME" "SOURCES;ROOMS" ${ARGN})
    # The band map's model works on the antenna room's physics, which writes its numbers
    # with calc's decimal forms.
    if("bandmap" IN_LIST F_ROOMS)
        list(APPEND F_ROOMS antenna)
    endif()
    if("antenna" IN_LIST F_ROOMS)
        list(APPEND F_ROOMS calc)
    endif()
    list(REMOVE_DUPLICATES F_ROOMS)
    set(room_sources "")
    foreach(room IN LISTS F_ROOMS)
        file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${room}/*.cpp)
        list(APPEND room_sources ${sources})
    endforeach()
    list(FILTER room_sources EXCLUDE REGEX "/cli/main\\.cpp$")
    add_executable(${F_NAME} ${F_SOURCES} ${room_sources})
    target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
    if("cli" IN_LIST F_ROOMS)
        find_package(CLI11 CONFIG REQUIRED)
        target_link_libraries(${F_NAME} PRIVATE CLI11::CLI11)
        target_compile_definitions(${F_NAME} PRIVATE PELK_CLI_VERSION="fuzz")
    endif()
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()
