# Installation of the suite's folder: the three programs, an empty data
# folder basa/copi beside them (the programs find it there) and the users'
# README. `cmake --install <build> --prefix <folder>` lays it out anywhere;
# on Unix the default folder is /opt/school-monitoring.
#
# SCHOOL_DEB_FILES lays out the Debian package instead, from /: the folder
# under opt/school-monitoring, menu entries, icons and the package's docs
# under usr/share. `cpack -G DEB` in such a build makes the .deb
# (scripts/package.sh does it all).

option(SCHOOL_DEB_FILES "Lay out the Debian package (folder in opt/, menu entries and icons in usr/share/)" OFF)
option(SCHOOL_PACKAGE_TESTS "Build the installed-package test driver and the empty window for start-up timing" OFF)
set(SCHOOL_PACKAGE_CONTACT "School monitoring developers <school-monitoring@example.org>"
    CACHE STRING "Maintainer of the Debian package")

set(SCHOOL_PACKAGE_NAME school-monitoring)
set(SCHOOL_DEB_DIR /opt/${SCHOOL_PACKAGE_NAME})
if(SCHOOL_DEB_FILES)
    set(SCHOOL_FOLDER opt/${SCHOOL_PACKAGE_NAME})
else()
    set(SCHOOL_FOLDER .)
    if(UNIX AND CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
        set(CMAKE_INSTALL_PREFIX ${SCHOOL_DEB_DIR} CACHE PATH "Folder the suite is installed to" FORCE)
    endif()
endif()

set(school_packaging ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS monitor gradebook roster RUNTIME DESTINATION ${SCHOOL_FOLDER})
# The programs link the system's libraries alone: no RUNPATH, where Qt's
# project set-up would give $ORIGIN/../lib, that is /opt/lib for the package.
set_target_properties(monitor gradebook roster PROPERTIES INSTALL_RPATH "")
install(DIRECTORY DESTINATION ${SCHOOL_FOLDER}/basa/copi)
# The school server's tools beside the programs: schoolserver, and where bash
# runs, scripts/school-server.sh with its tables (it finds the tool beside it).
if(TARGET schoolserver)
    install(TARGETS schoolserver RUNTIME DESTINATION ${SCHOOL_FOLDER})
    set_target_properties(schoolserver PROPERTIES INSTALL_RPATH "")
    if(NOT WIN32)
        install(PROGRAMS ${school_packaging}/../scripts/school-server.sh DESTINATION ${SCHOOL_FOLDER})
        install(FILES ${school_packaging}/../scripts/school-server.sql DESTINATION ${SCHOOL_FOLDER})
    endif()
endif()
if(WIN32)
    # Every Notepad reads the guide as UTF-8 when it starts with a byte-order
    # mark, and breaks its lines only at CR LF.
    file(READ ${school_packaging}/README.txt guide)
    string(REPLACE "\r\n" "\n" guide "${guide}")
    string(REPLACE "\n" "\r\n" guide "${guide}")
    string(ASCII 239 187 191 bom)
    file(WRITE ${CMAKE_BINARY_DIR}/packaging/README.txt "${bom}${guide}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${school_packaging}/README.txt)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt DESTINATION ${SCHOOL_FOLDER})
else()
    install(FILES ${school_packaging}/README.txt DESTINATION ${SCHOOL_FOLDER})
endif()

if(WIN32 AND CMAKE_CROSSCOMPILING)
    # windeployqt runs only on Windows: from a Linux host the folder gets
    # what the programs load laid out here, beside them, as windeployqt
    # would: the Qt libraries, the platform and style plugins, Qt's Russian
    # translations and the MinGW-w64 runtime, stripped.
    foreach(module Core Gui Widgets PrintSupport)
        install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION ${SCHOOL_FOLDER})
    endforeach()
    install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION ${SCHOOL_FOLDER}/platforms)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION ${SCHOOL_FOLDER}/styles)
    set(qt_translations ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS})
    foreach(catalog qtbase_ru qt_ru)
        if(EXISTS ${qt_translations}/${catalog}.qm)
            install(FILES ${qt_translations}/${catalog}.qm DESTINATION ${SCHOOL_FOLDER}/translations)
        endif()
    endforeach()
    # libpq for the server store, built stripped (scripts/windows-libpq.sh).
    if(SCHOOL_LIBPQ_DLL)
        install(FILES ${SCHOOL_LIBPQ_DLL} DESTINATION ${SCHOOL_FOLDER})
    endif()
    set(school_runtime_dlls)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${dll}")
        endif()
        get_filename_component(path ${path} REALPATH)
        install(FILES ${path} DESTINATION ${SCHOOL_FOLDER})
        list(APPEND school_runtime_dlls ${dll})
    endforeach()
    # Unstripped, libstdc++-6.dll alone is 24 MB.
    install(CODE "
        foreach(dll ${school_runtime_dlls})
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SCHOOL_FOLDER}/\${dll}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()")
elseif(WIN32)
    # windeployqt puts the Qt libraries and plugins beside the programs, so
    # the folder runs on a machine without Qt. Untested: Windows builds here
    # are cross-built from Linux (above).
    install(CODE "set(QT_DEPLOY_BIN_DIR \"${SCHOOL_FOLDER}\")")
    foreach(program monitor gradebook roster)
        qt_generate_deploy_app_script(TARGET ${program} FILENAME_VARIABLE deploy_script
                                      NO_UNSUPPORTED_PLATFORM_ERROR)
        install(SCRIPT ${deploy_script})
    endforeach()
endif()

if(SCHOOL_DEB_FILES)
    set(share usr/share)
    foreach(program roster gradebook monitor)
        configure_file(${school_packaging}/desktop/school-${program}.desktop.in
                       ${CMAKE_BINARY_DIR}/packaging/school-${program}.desktop @ONLY)
        install(FILES ${CMAKE_BINARY_DIR}/packaging/school-${program}.desktop DESTINATION ${share}/applications)
        install(FILES ${school_packaging}/icons/school-${program}.svg
                DESTINATION ${share}/icons/hicolor/scalable/apps)
        foreach(size 48 128)
            install(FILES ${school_packaging}/icons/school-${program}-${size}.png
                    DESTINATION ${share}/icons/hicolor/${size}x${size}/apps RENAME school-${program}.png)
        endforeach()
    endforeach()

    set(doc ${share}/doc/${SCHOOL_PACKAGE_NAME})
    configure_file(${school_packaging}/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
    find_program(SCHOOL_GZIP gzip REQUIRED)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        COMMAND ${SCHOOL_GZIP} -n -9 -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
    add_custom_target(school_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${school_packaging}/debian/copyright DESTINATION ${doc})
    install(FILES ${school_packaging}/debian/lintian-overrides
            DESTINATION ${share}/lintian/overrides RENAME ${SCHOOL_PACKAGE_NAME})
endif()

if(SCHOOL_PACKAGE_TESTS)
    add_subdirectory(${school_packaging}/tests ${CMAKE_BINARY_DIR}/packaging-tests)
endif()
if(SCHOOL_BUILD_TESTS AND UNIX)
    add_test(NAME installed_runpath COMMAND bash ${school_packaging}/runpath-test.sh ${CMAKE_BINARY_DIR})
    add_test(NAME installed_server_tools COMMAND bash ${school_packaging}/server-tools-test.sh ${CMAKE_BINARY_DIR})
endif()

# Packages: the .deb on Linux, a ZIP of the portable folder on Windows.
set(CPACK_PACKAGE_NAME ${SCHOOL_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "School monitoring developers")
set(CPACK_PACKAGE_CONTACT ${SCHOOL_PACKAGE_CONTACT})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "school monitoring: class lists, grade sheets and reports")
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${SCHOOL_PACKAGE_NAME}-${PROJECT_VERSION}-windows)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION education)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The fonts are Debian's stand-ins for the Windows families the windows
    # name; qt6-translations-l10n puts Qt's own dialogs and menus in Russian.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-crosextra-caladea, fonts-wine")
    # school-server.sh runs psql, pg_dump and pg_restore on the server.
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client")
    # CPack puts the summary in front as the synopsis.
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Three desktop programs for a school: roster records the pupils of each
class, gradebook the marks and missed lessons of a quarter, and monitor
turns them into monitoring reports for a class and for a teacher. The
user interface is in Russian.
.
The programs and their data folder basa/copi are installed together under
/opt/school-monitoring; the data folder is shared by the users group.")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${school_packaging}/debian/postinst)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
include(CPack)
