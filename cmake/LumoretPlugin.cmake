# lumoret_load_plugin(<target> <plugin target> <file name> <macro prefix>)
# <target> loads <plugin target> at run time: it is built first, and <prefix>_INSTALLED (the installed file,
# relative to the program's folder) and <prefix>_BUILT (the file in this build) are compiled into <target>.
include(GNUInstallDirs)
# The program is installed here; the `lumoret` command in the bin folder runs it (src/launcher).
set(LUMORET_APPLICATION_DIR ${CMAKE_INSTALL_LIBEXECDIR}/lumoret)
function(lumoret_load_plugin target plugin file prefix)
    file(RELATIVE_PATH installed ${CMAKE_INSTALL_FULL_LIBEXECDIR}/lumoret ${CMAKE_INSTALL_FULL_LIBDIR}/lumoret/${file})
    target_compile_definitions(${target} PRIVATE
        ${prefix}_INSTALLED="${installed}"
        ${prefix}_BUILT="$<TARGET_FILE:${plugin}>")
    add_dependencies(${target} ${plugin})
endfunction()
