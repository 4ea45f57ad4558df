# lumoret_load_plugin(<target> <plugin target> <file name> <macro prefix>)
# <target> loads <plugin target> at run time: it is built first, and <prefix>_INSTALLED (the installed file,
# relative to the program's folder) and <prefix>_BUILT (the file in this build) are compiled into <target>.
include(GNUInstallDirs)
function(lumoret_load_plugin target plugin file prefix)
    file(RELATIVE_PATH installed ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/lumoret/${file})
    target_compile_definitions(${target} PRIVATE
        ${prefix}_INSTALLED="${installed}"
        ${prefix}_BUILT="$<TARGET_FILE:${plugin}>")
    add_dependencies(${target} ${plugin})
endfunction()
