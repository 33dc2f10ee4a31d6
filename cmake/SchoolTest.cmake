# school_add_test(<name> SOURCES <files...> LIBS <targets...> [UNDER_WM <screen> <function>...])
# One QtTest executable per unit, run by CTest under the offscreen platform.
# With UNDER_WM it runs instead once per pair of a screen (WIDTHxHEIGHT) and a
# test function, on an X server of its own under a real window manager
# (tests/desktop/underwm.sh), and is skipped where they are not installed.
function(school_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;UNDER_WM" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    # tests/support: the shared helpers, the source path, plain literals.
    target_link_libraries(${name} PRIVATE test_support ${T_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-bin)
    if(NOT T_UNDER_WM)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            TIMEOUT 600)
        return()
    endif()
    list(LENGTH T_UNDER_WM count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR next "${i} + 1")
        list(GET T_UNDER_WM ${i} screen)
        list(GET T_UNDER_WM ${next} function)
        if(WIN32)
            # Windows draws its own frames; under Wine they would be Wine's.
            add_test(NAME ${name}_${function}
                     COMMAND bash -c "echo 'SKIP: runs on Linux under openbox, not for Windows'; exit 77")
        else()
            add_test(NAME ${name}_${function}
                     COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/underwm.sh ${screen} $<TARGET_FILE:${name}> ${function})
        endif()
        set_tests_properties(${name}_${function} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
    endforeach()
endfunction()
