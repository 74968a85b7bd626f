# Writes the export list (.def file) of a Windows module from its objects, just
# before the module is linked; headless_host_module_file runs it.
#
#   cmake -DNM=<nm> -DOBJECTS=<a.obj|b.obj> -DEXPORTS=<symbol|symbol> [-DSOME=ON] -DDEF=<file>
#         -P module_def_file.cmake
#
# The list holds the symbols of EXPORTS that the objects define. Without SOME,
# a symbol of EXPORTS that no object defines is an error.
cmake_minimum_required(VERSION 3.25)

foreach(var NM OBJECTS EXPORTS DEF)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "module_def_file: give -D${var}=...")
  endif()
endforeach()

string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
string(REPLACE "|" ";" EXPORTS "${EXPORTS}")
execute_process(COMMAND ${NM} -g --defined-only ${OBJECTS}
  RESULT_VARIABLE status OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "module_def_file: ${NM} failed: ${errors}")
endif()
# Each line: address, type letter, name.
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(defined "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]+ [A-Z] ([^ ]+)$")
    list(APPEND defined ${CMAKE_MATCH_1})
  endif()
endforeach()

set(text "EXPORTS\n")
foreach(sym IN LISTS EXPORTS)
  if(sym IN_LIST defined)
    string(APPEND text "  ${sym}\n")
  elseif(NOT SOME)
    message(FATAL_ERROR "module_def_file: the module defines no ${sym} to export")
  endif()
endforeach()
# Rewritten only when it changes.
file(CONFIGURE OUTPUT ${DEF} CONTENT "${text}")
