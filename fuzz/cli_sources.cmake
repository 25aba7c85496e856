# The sources of pelk-cli's parsers, built into a fuzz target with its own instrumentation:
# calc/, bandmap/ and cli/ (without main), all plain C++ with CLI11 as headers only.
file(GLOB PELK_FUZZ_CLI_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/calc/*.cpp
     ${PROJECT_SOURCE_DIR}/bandmap/*.cpp ${PROJECT_SOURCE_DIR}/cli/*.cpp)
list(FILTER PELK_FUZZ_CLI_SOURCES EXCLUDE REGEX "/cli/main\\.cpp$")
find_package(CLI11 CONFIG REQUIRED)

function(pelk_cli_fuzz_target name source)
    add_executable(${name} ${source} ${PELK_FUZZ_CLI_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE CLI11::CLI11)
    target_compile_definitions(${name} PRIVATE PELK_CLI_VERSION="fuzz")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()
