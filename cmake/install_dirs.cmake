# Where `cmake --install` puts things, relative to the prefix, and the paths
# between installed folders that installed files find each other by; the
# targets that need them read them as they are defined, the install rules
# (install_rules.cmake) at the end.
include(GNUInstallDirs)

set(CORVANE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/corvane)
set(CORVANE_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/corvane)
set(CORVANE_INSTALL_HOSTROOT ${CORVANE_INSTALL_DATADIR}/hostroot)
set(CORVANE_INSTALL_HOOK ${CORVANE_INSTALL_DATADIR}/frame/modulehook.cpp)
set(CORVANE_INSTALL_TESTKIT ${CORVANE_INSTALL_DATADIR}/testkit)
set(CORVANE_INSTALL_PACKAGE ${CMAKE_INSTALL_LIBDIR}/cmake/HeadlessHost)

# corvane_relative_path(<var> <from> <to>): the path from one installed folder
# (relative to the prefix) to another.
function(corvane_relative_path var from to)
  file(RELATIVE_PATH path ${CMAKE_INSTALL_PREFIX}/${from} ${CMAKE_INSTALL_PREFIX}/${to})
  if(path STREQUAL "")
    set(path ".")
  endif()
  set(${var} ${path} PARENT_SCOPE)
endfunction()

corvane_relative_path(CORVANE_BIN_TO_LIB ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR})
corvane_relative_path(CORVANE_MODULES_TO_LIB ${CORVANE_INSTALL_HOSTROOT}/Modules ${CMAKE_INSTALL_LIBDIR})
corvane_relative_path(CORVANE_BIN_TO_HOSTROOT ${CMAKE_INSTALL_BINDIR} ${CORVANE_INSTALL_HOSTROOT})
