# Cross-built for Windows, the tests run under Wine: CTest starts each one
# through wine-run, made here in the build folder, which runs it in a Wine
# prefix of the build's own with the Windows Qt, libpq and the MinGW-w64
# runtime on the Wine path.
set(SCHOOL_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "Wine prefix the tests run in")

set(school_wine_path ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path ${path} REALPATH)
    get_filename_component(dir ${path} DIRECTORY)
    list(APPEND school_wine_path ${dir})
endforeach()
if(SCHOOL_LIBPQ_DLL)
    get_filename_component(dir ${SCHOOL_LIBPQ_DLL} DIRECTORY)
    list(APPEND school_wine_path ${dir})
endif()
list(JOIN school_wine_path ";" SCHOOL_WINEPATH)

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
