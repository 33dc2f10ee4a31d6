# school_exact_arithmetic(<target>...)
# The indicators are cut after every operation, in the written order: no
# fused multiply-add may join two of them.
function(school_exact_arithmetic)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        foreach(target ${ARGN})
            target_compile_options(${target} PRIVATE -ffp-contract=off)
        endforeach()
    endif()
endfunction()
