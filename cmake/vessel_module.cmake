# add_vessel_module(<name> [HOOK] SOURCES <files...> EXPORTS <symbols...> [LIBS <libs...>]
#                   [OUTPUT_DIR <dir>])
#
# Builds Modules/<name>.dll in the staged host root (or in OUTPUT_DIR): an ELF
# shared object on Linux that carries the simulator's file name, exporting
# exactly the listed symbols. HOOK adds the load and unload hook of the module
# frame. Modules of the staged root are installed with it; those built into
# an OUTPUT_DIR of their own (for tests) are not.
function(add_vessel_module name)
  cmake_parse_arguments(ARG "HOOK" "OUTPUT_DIR" "SOURCES;EXPORTS;LIBS" ${ARGN})
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${HOSTROOT_MODULES})
    set_property(GLOBAL APPEND PROPERTY CORVANE_HOSTROOT_MODULES ${name})
  endif()
  add_library(${name} MODULE ${ARG_SOURCES})
  if(ARG_HOOK)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:frame_hook>)
  endif()
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
  set(globals "")
  foreach(sym IN LISTS ARG_EXPORTS)
    string(APPEND globals "    ${sym};\n")
  endforeach()
  # Rewritten only when the list changes: a new time stamp on every configure
  # would relink every module.
  file(CONFIGURE OUTPUT ${map} CONTENT "{\n  global:\n${globals}  local: *;\n};\n" @ONLY)
  target_link_libraries(${name} PRIVATE hostcore frame_headers ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Unique symbols would keep a module loaded after the host lets it go,
    # and its unload hook would never run.
    target_compile_options(${name} PRIVATE -fno-gnu-unique)
  endif()
  target_link_options(${name} PRIVATE -Wl,--version-script=${map})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    SUFFIX ".dll"
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR}
    LINK_DEPENDS ${map})
  add_dependencies(${name} stage_hostroot)
endfunction()
