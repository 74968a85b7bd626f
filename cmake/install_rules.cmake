# What `cmake --install <build> --prefix DIR` puts in DIR:
#
#   bin/headless-host                    the program
#   lib/libhostcore.so, libhostfile.so   the host library it runs on, and that a module links
#   include/corvane/                     the host interface: hostapi.h, hostfile.h
#   share/corvane/frame/modulehook.cpp   the module load and unload hook, for modules that want one
#   share/corvane/hostroot/              a ready host root: class files, meshes, scenarios,
#                                        scripts and Modules/ with the module files
#
# Every installed file finds the others relative to itself, so DIR may move.
include(GNUInstallDirs)

set(CORVANE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/corvane)
set(CORVANE_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/corvane)
set(CORVANE_INSTALL_HOSTROOT ${CORVANE_INSTALL_DATADIR}/hostroot)

# corvane_relative_path(<var> <from> <to>): the path from one installed folder
# (relative to the prefix) to another.
function(corvane_relative_path var from to)
  file(RELATIVE_PATH path ${CMAKE_INSTALL_PREFIX}/${from} ${CMAKE_INSTALL_PREFIX}/${to})
  if(path STREQUAL "")
    set(path ".")
  endif()
  set(${var} ${path} PARENT_SCOPE)
endfunction()

corvane_relative_path(bin_to_lib ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR})
corvane_relative_path(modules_to_lib ${CORVANE_INSTALL_HOSTROOT}/Modules ${CMAKE_INSTALL_LIBDIR})
corvane_relative_path(bin_to_hostroot ${CMAKE_INSTALL_BINDIR} ${CORVANE_INSTALL_HOSTROOT})

# With no --root, the installed program runs on the installed root (the build
# tree's program on the staged root beside it).
target_compile_definitions(hostcore PRIVATE HOSTROOT_FROM_BIN="${bin_to_hostroot}")

set_target_properties(headless-host PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
set_target_properties(hostcore PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS headless-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS hostcore hostfile LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

install(FILES ${CMAKE_SOURCE_DIR}/frame/hostapi.h ${CMAKE_SOURCE_DIR}/frame/hostfile.h
  DESTINATION ${CORVANE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_SOURCE_DIR}/frame/modulehook.cpp DESTINATION ${CORVANE_INSTALL_DATADIR}/frame)

# The root from its template, not from the staged copy, which a run in the
# build tree may have written into.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/hostroot/ DESTINATION ${CORVANE_INSTALL_HOSTROOT}
  PATTERN ".keep" EXCLUDE)
get_property(hostroot_modules GLOBAL PROPERTY CORVANE_HOSTROOT_MODULES)
set_target_properties(${hostroot_modules} PROPERTIES INSTALL_RPATH "$ORIGIN/${modules_to_lib}")
install(TARGETS ${hostroot_modules} LIBRARY DESTINATION ${CORVANE_INSTALL_HOSTROOT}/Modules)
