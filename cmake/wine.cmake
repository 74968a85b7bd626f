# Running the Windows programs of a cross build under Wine: every program
# CTest starts (the suites, and the suites' listing of their tests) goes
# through build-windows/wine/run, on a throwaway Wine prefix of the build's
# own that the build makes before any test runs. An emulator given on the
# command line (-DCMAKE_CROSSCOMPILING_EMULATOR=...) is used instead.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  return()
endif()
find_program(WINE_PROGRAM NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(WINE_SERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine /usr/lib64/wine
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT WINE_PROGRAM OR NOT WINE_SERVER)
  message(WARNING "Wine not found (apt-get install wine64): the tests of this build cannot run here")
  return()
endif()

set(WINE_DIR ${CMAKE_BINARY_DIR}/wine)
set(WINE_PREFIX ${WINE_DIR}/prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine_run.sh.in ${WINE_DIR}/run @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_DIR}/run)

# Made once per build tree, with no dialog: Wine's offers to install Mono and
# Gecko are turned off in the run script.
add_custom_command(OUTPUT ${WINE_DIR}/prefix.made
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${WINE_PREFIX}
  COMMAND ${WINE_DIR}/run wineboot --init
  COMMAND ${CMAKE_COMMAND} -E touch ${WINE_DIR}/prefix.made
  DEPENDS ${WINE_DIR}/run
  COMMENT "Making the Wine prefix for the tests")
add_custom_target(wine_prefix ALL DEPENDS ${WINE_DIR}/prefix.made)
