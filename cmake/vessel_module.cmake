# add_vessel_module(<name> [HOOK] SOURCES <files...> EXPORTS <symbols...> [LIBS <libs...>]
#                   [OUTPUT_DIR <dir>])
#
# Builds Modules/<name>.dll in the staged host root (or in OUTPUT_DIR): a
# Windows DLL, or on Linux an ELF shared object that carries the simulator's
# file name, exporting exactly the listed symbols. HOOK adds the load and
# unload hook of the module frame. Modules of the staged root are installed
# with it; those built into an OUTPUT_DIR of their own (for tests) are not.
# An add-on project gets the same module file from headless_host_add_module.
#
# The sources are compiled once, into the object library <name>_objects, which
# the module file links and a suite that drives the module's classes directly
# links too. They see the host interface (frame/) and what LIBS give, nothing
# of the host's own parts; the host library comes with the module file.
include(${CMAKE_CURRENT_LIST_DIR}/headless_host.cmake)

function(add_vessel_module name)
  cmake_parse_arguments(ARG "HOOK" "OUTPUT_DIR" "SOURCES;EXPORTS;LIBS" ${ARGN})
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${HOSTROOT_MODULES})
    set_property(GLOBAL APPEND PROPERTY CORVANE_HOSTROOT_MODULES ${name})
  endif()
  add_library(${name}_objects OBJECT ${ARG_SOURCES})
  target_link_libraries(${name}_objects PUBLIC ${ARG_LIBS} frame_headers)
  corvane_target_warnings(${name}_objects)
  add_library(${name} MODULE)
  if(ARG_HOOK)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:frame_hook>)
  endif()
  # The libraries before the host library, which they call too.
  target_link_libraries(${name} PRIVATE ${name}_objects ${ARG_LIBS} hostcore)
  headless_host_module_file(${name} EXPORTS ${ARG_EXPORTS} OBJECTS ${name}_objects)
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR})
  add_dependencies(${name} stage_hostroot)
endfunction()
