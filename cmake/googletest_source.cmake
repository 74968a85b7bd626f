# GoogleTest built from source for the target, for cross builds: the build
# machine's own GoogleTest libraries are for the build machine. Debian's
# googletest package puts the sources in /usr/src/googletest.
set(CORVANE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, built for the target in cross builds")
if(NOT EXISTS ${CORVANE_GTEST_SOURCE}/googletest/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${CORVANE_GTEST_SOURCE} (apt-get install googletest, "
                      "or set CORVANE_GTEST_SOURCE)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Built with its own warnings: the tree's go on its own targets alone.
add_subdirectory(${CORVANE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
