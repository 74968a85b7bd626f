# What `cmake --install <build> --prefix DIR` puts in DIR:
#
#   bin/headless-host                    the program
#   lib/libhostcore.so, libhostfile.so   the host library it runs on, and that a module links
#   include/corvane/                     the host interface (hostapi.h, hostfile.h) and the
#                                        session that runs a host in one's own program (host_session.h)
#   share/corvane/frame/modulehook.cpp   the module load and unload hook, for modules that want one
#   share/corvane/hostroot/              a ready host root: class files, meshes, scenarios,
#                                        scripts and Modules/ with the module files
#   share/corvane/testkit/               the test kit's sources, built in an add-on's project
#   lib/cmake/HeadlessHost/              the CMake package: find_package(HeadlessHost CONFIG)
#
# Every installed file finds the others relative to itself, so DIR may move.
# The folders are those of install_dirs.cmake, which the targets read too.
include(CMakePackageConfigHelpers)

set_target_properties(headless-host PROPERTIES INSTALL_RPATH "$ORIGIN/${CORVANE_BIN_TO_LIB}")
set_target_properties(hostcore PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS headless-host EXPORT HeadlessHostTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# On Windows the DLLs go beside the program, their import libraries to lib.
install(TARGETS hostcore hostfile frame_headers host_session_api EXPORT HeadlessHostTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CORVANE_INSTALL_INCLUDEDIR})

install(FILES ${CMAKE_SOURCE_DIR}/frame/hostapi.h ${CMAKE_SOURCE_DIR}/frame/hostfile.h
  ${CMAKE_SOURCE_DIR}/host/cli/include/host_session.h
  DESTINATION ${CORVANE_INSTALL_INCLUDEDIR})
get_filename_component(hook_dir ${CORVANE_INSTALL_HOOK} DIRECTORY)
install(FILES ${CMAKE_SOURCE_DIR}/frame/modulehook.cpp DESTINATION ${hook_dir})

# The root from its template, not from the staged copy, which a run in the
# build tree may have written into.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/hostroot/ DESTINATION ${CORVANE_INSTALL_HOSTROOT}
  PATTERN ".keep" EXCLUDE)
get_property(hostroot_modules GLOBAL PROPERTY CORVANE_HOSTROOT_MODULES)
set_target_properties(${hostroot_modules} PROPERTIES INSTALL_RPATH "$ORIGIN/${CORVANE_MODULES_TO_LIB}")
install(TARGETS ${hostroot_modules} LIBRARY DESTINATION ${CORVANE_INSTALL_HOSTROOT}/Modules)

# The test kit as sources: an add-on's project builds it with its own GoogleTest.
list(TRANSFORM HEADLESS_HOST_TESTKIT_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/tests/support/ OUTPUT_VARIABLE kit_sources)
list(TRANSFORM HEADLESS_HOST_TESTKIT_HEADERS PREPEND ${CMAKE_SOURCE_DIR}/tests/support/ OUTPUT_VARIABLE kit_headers)
install(FILES ${kit_sources} ${kit_headers} DESTINATION ${CORVANE_INSTALL_TESTKIT})

# The package, found from wherever the prefix is.
install(EXPORT HeadlessHostTargets NAMESPACE HeadlessHost:: DESTINATION ${CORVANE_INSTALL_PACKAGE})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/headless_host_config.cmake.in
  ${CMAKE_BINARY_DIR}/package/HeadlessHostConfig.cmake
  INSTALL_DESTINATION ${CORVANE_INSTALL_PACKAGE}
  PATH_VARS CORVANE_INSTALL_HOSTROOT CORVANE_INSTALL_HOOK CORVANE_INSTALL_TESTKIT)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/HeadlessHostConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_BINARY_DIR}/package/HeadlessHostConfig.cmake
  ${CMAKE_BINARY_DIR}/package/HeadlessHostConfigVersion.cmake
  ${CMAKE_SOURCE_DIR}/cmake/headless_host.cmake
  ${CMAKE_SOURCE_DIR}/cmake/check_script_output.cmake
  ${CMAKE_SOURCE_DIR}/cmake/module_def_file.cmake
  DESTINATION ${CORVANE_INSTALL_PACKAGE})
