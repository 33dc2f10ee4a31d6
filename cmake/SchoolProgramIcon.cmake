# school_program_icon(<target> <program>)
# On Windows the program carries its icon, packaging/icons/school-<program>.ico
# (16 to 256 pixels, made by packaging/windows/make-icons.sh), compiled in by
# windres as the resource IDI_ICON1: Qt gives every window of the program
# the icon of that name, and Explorer and the installer's shortcuts show it.
# Nothing elsewhere (the menu entries name the icons there).
function(school_program_icon target program)
    if(NOT WIN32)
        return()
    endif()
    set(ico ${CMAKE_SOURCE_DIR}/packaging/icons/school-${program}.ico)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/school-${program}-icon.rc)
    file(WRITE ${rc} "IDI_ICON1 ICON \"${ico}\"\n")
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ico})
    target_sources(${target} PRIVATE ${rc})
endfunction()
