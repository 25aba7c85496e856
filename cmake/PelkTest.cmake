# SPDX-License-Identifier: GPL-3.0-or-later
# One helper defines every test. GoogleTest suites link GTest::gtest_main; Qt widget tests
# (QT) link Qt6::Test and run on the offscreen platform so that no display is needed.
#   pelk_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [QT] [LABELS l ...])
function(pelk_add_test)
    cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
    if(T_QT)
        target_link_libraries(${T_NAME} PRIVATE Qt6::Test Qt6::Widgets)
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
        set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;DBUS_SESSION_BUS_ADDRESS=disabled:;QT_ACCESSIBILITY=0")
    else()
        target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main)
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    endif()
    if(T_LABELS)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()
