# school_program_icon(<target> <program>)
# On Windows the program carries its icon, packaging/icons/school-<program>
# at 48 and 128 pixels in one .ico, compiled in by windres: Explorer and the
# installer's shortcuts show it. Nothing elsewhere (the menu entries name
# the icons there).
function(school_program_icon target program)
    if(NOT WIN32)
        return()
    endif()
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(icons ${CMAKE_SOURCE_DIR}/packaging/icons)
    set(pngs ${icons}/school-${program}-48.png ${icons}/school-${program}-128.png)
    set(ico ${CMAKE_CURRENT_BINARY_DIR}/school-${program}.ico)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/school-${program}-icon.rc)
    add_custom_command(OUTPUT ${ico}
                       COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/packaging/windows/pngs2ico.py ${ico} ${pngs}
                       DEPENDS ${pngs} ${CMAKE_SOURCE_DIR}/packaging/windows/pngs2ico.py
                       COMMENT "Windows icon school-${program}.ico")
    file(WRITE ${rc} "1 ICON \"${ico}\"\n")
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ico})
    target_sources(${target} PRIVATE ${rc} ${ico})
endfunction()
