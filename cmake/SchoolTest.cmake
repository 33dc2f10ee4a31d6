# school_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One QtTest executable per unit, run by CTest under the offscreen platform.
function(school_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    # Shared helpers: message boxes, typing, files, a small tmpfs.
    target_compile_definitions(${name} PRIVATE SCHOOL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    # Tests compare against plain literals; the programs keep the strict casts.
    if(NOT MSVC)
        target_compile_options(${name} PRIVATE -UQT_NO_CAST_FROM_ASCII)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-bin)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT 600)
endfunction()
