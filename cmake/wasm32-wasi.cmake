# SPDX-License-Identifier: GPL-3.0-or-later
# The web page's module: the project's libraries compiled by clang 19 for wasm32-wasi, against
# Debian's wasi-libc and libc++ for wasm32 (scripts/deps.sh --web). Used by the "web" preset.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# The objects are the optimiser's (link-time optimisation): only LLVM's archiver indexes them.
set(CMAKE_AR llvm-ar-19 CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib-19 CACHE FILEPATH "")
# A test program of the configure step cannot run here; a library needs no start-up code.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# No exceptions in the module's C++ library; <charconv> gets its floating-point from_chars
# from web/wasm/include, which stands first on the include path.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -isystem ${CMAKE_CURRENT_LIST_DIR}/../web/wasm/include")

# The module is linked without the compile flags, and so without an optimisation level: given
# one, clang also runs binaryen's wasm-opt over the module whenever it finds one on PATH, and
# the page's bytes would then depend on the machine. The code is optimised for size when
# compiled and at link time (the preset's -flto); web/CMakeLists.txt runs wasm-opt itself,
# always, as a step of its own.
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
