# Checks that the parts of a program use each other one way: no object of a
# part needs a symbol that only a part after it defines.
#
#   cmake -DNM=<nm> -DPARTS=<name|name|...> -DOBJECTS_<name>=<a.o|b.o|...>...
#         -P check_part_edges.cmake
#
# PARTS in their order, the leaves first. A part defines a symbol when one of
# its objects holds the symbol's code or data as its own (not an inline
# function or template instance, which every user may hold a copy of). A
# symbol that no part defines comes from elsewhere (the host interface's file
# layer, the C++ and C libraries) and is not looked at.
cmake_minimum_required(VERSION 3.25)

foreach(var NM PARTS)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "check_part_edges: give -D${var}=...")
  endif()
endforeach()
string(REPLACE "|" ";" parts "${PARTS}")

set(index 0)
foreach(part IN LISTS parts)
  string(REPLACE "|" ";" objects "${OBJECTS_${part}}")
  if(objects STREQUAL "")
    message(FATAL_ERROR "check_part_edges: part ${part} has no objects (-DOBJECTS_${part}=...)")
  endif()
  execute_process(COMMAND ${NM} -g -P ${objects}
    RESULT_VARIABLE status OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "check_part_edges: ${NM} failed on ${part}: ${errors}")
  endif()
  # Each line: name, type letter, and for a defined symbol its value and size.
  string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
  set(undefined_${index} "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([A-Za-z0-9_.$]+) ([A-Za-z])")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    set(type ${CMAKE_MATCH_2})
    if(type STREQUAL "U")
      list(APPEND undefined_${index} ${name})
    elseif(type MATCHES "^[TDBRGSC]$" AND NOT DEFINED owner_${name})
      set(owner_${name} ${index})
    endif()
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

set(back "")
set(index 0)
foreach(part IN LISTS parts)
  list(REMOVE_DUPLICATES undefined_${index})
  foreach(name IN LISTS undefined_${index})
    if(DEFINED owner_${name} AND owner_${name} GREATER index)
      list(GET parts ${owner_${name}} owner)
      list(APPEND back "${part}|${owner}|${name}")
    endif()
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

if(back STREQUAL "")
  list(JOIN parts " < " order)
  message(STATUS "The parts use each other one way: ${order}")
  return()
endif()
find_program(CXXFILT NAMES c++filt llvm-cxxfilt)
set(report "")
foreach(edge IN LISTS back)
  string(REPLACE "|" ";" edge "${edge}")
  list(GET edge 0 user)
  list(GET edge 1 owner)
  list(GET edge 2 name)
  if(CXXFILT)
    execute_process(COMMAND ${CXXFILT} ${name} OUTPUT_VARIABLE shown OUTPUT_STRIP_TRAILING_WHITESPACE)
  else()
    set(shown ${name})
  endif()
  string(APPEND report "  ${user} uses ${shown} from ${owner}, a part after it\n")
endforeach()
list(JOIN parts " < " order)
message(FATAL_ERROR "The parts must use only the parts before them (${order}):\n${report}")
