# The band map of pelk-cli (--feedline): a library of its own, linked into pelk-cli and
# into its tests. Included from cli/CMakeLists.txt; its sources are listed here, so that
# file's own sources must leave cli/feedline*.cpp out.
if(NOT TARGET pelk_feedline AND TARGET pelk::calc)
    find_package(CLI11 REQUIRED)
    add_library(pelk_feedline STATIC
        ${CMAKE_CURRENT_LIST_DIR}/feedline.cpp
        ${CMAKE_CURRENT_LIST_DIR}/feedline_file.cpp
        ${CMAKE_CURRENT_LIST_DIR}/feedline_format.cpp
        ${CMAKE_CURRENT_LIST_DIR}/feedline_options.cpp
        ${CMAKE_CURRENT_LIST_DIR}/feedline_svg.cpp)
    add_library(pelk::feedline ALIAS pelk_feedline)
    target_include_directories(pelk_feedline PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(pelk_feedline PUBLIC pelk::calc CLI11::CLI11)
endif()
