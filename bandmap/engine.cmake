# The band map's engine (band plan, feed lines, clearances): a library of its own until it
# joins the bandmap/ target.
if(NOT TARGET pelk_bandmap_engine AND TARGET pelk::calc)
    add_library(pelk_bandmap_engine STATIC
        ${CMAKE_CURRENT_LIST_DIR}/bandplan.cpp
        ${CMAKE_CURRENT_LIST_DIR}/clearance.cpp
        ${CMAKE_CURRENT_LIST_DIR}/lines.cpp
        ${CMAKE_CURRENT_LIST_DIR}/reading.cpp
        ${CMAKE_CURRENT_LIST_DIR}/survey.cpp
        ${CMAKE_CURRENT_LIST_DIR}/picture.cpp)
    add_library(pelk::bandmap_engine ALIAS pelk_bandmap_engine)
    target_include_directories(pelk_bandmap_engine PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(pelk_bandmap_engine PUBLIC pelk::calc)
endif()
