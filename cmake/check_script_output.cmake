# Runs a headless-host script on a fresh copy of a host root and compares what
# it prints with an expected file; headless_host_add_script_test runs it.
#
#   cmake -DHOST=<program> -DROOT=<root> -DSCRIPT=<script> -DEXPECTED=<file>
#         -DWORK=<folder> [-DEMULATOR=<program|argument|...>] -P check_script_output.cmake
#
# EMULATOR runs the program of a cross build (Wine for Windows).
# WORK receives the copy of the root (WORK/root) and the output (WORK/output.txt).
# With HEADLESS_HOST_UPDATE set to anything but 0 in the environment, the
# output becomes the expected file.
cmake_minimum_required(VERSION 3.25)

foreach(var HOST ROOT SCRIPT EXPECTED WORK)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "check_script_output: give -D${var}=...")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "The host root ${ROOT} is not there: build the project first")
endif()

# The script may save into its root; a copy of its own keeps the staged root
# as built and every run alike.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/root")
file(COPY "${ROOT}/" DESTINATION "${WORK}/root")
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(
  COMMAND ${emulator} "${HOST}" --root "${WORK}/root" "${SCRIPT}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors)
string(REPLACE "\r\n" "\n" actual "${actual}")
file(WRITE "${WORK}/output.txt" "${actual}")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "headless-host failed (${status}) on ${SCRIPT}:\n${errors}")
endif()

if(DEFINED ENV{HEADLESS_HOST_UPDATE} AND NOT "$ENV{HEADLESS_HOST_UPDATE}" STREQUAL ""
   AND NOT "$ENV{HEADLESS_HOST_UPDATE}" STREQUAL "0")
  file(WRITE "${EXPECTED}" "${actual}")
  message(STATUS "Wrote ${EXPECTED}")
  return()
endif()
if(NOT EXISTS "${EXPECTED}")
  message(FATAL_ERROR "There is no expected output ${EXPECTED}. The output is in ${WORK}/output.txt; "
                      "run the test with HEADLESS_HOST_UPDATE=1 to take it as the expected output.")
endif()
file(READ "${EXPECTED}" expected)
string(REPLACE "\r\n" "\n" expected "${expected}")
if("${actual}" STREQUAL "${expected}")
  return()
endif()

if("${actual}\n" STREQUAL "${expected}")
  message(FATAL_ERROR "The output of ${SCRIPT} lacks the final line end of ${EXPECTED}.")
elseif("${actual}" STREQUAL "${expected}\n")
  message(FATAL_ERROR "The output of ${SCRIPT} ends in a line end that ${EXPECTED} lacks.")
endif()

# The first line that differs, with its number. Walked as text rather than as
# a list: output lines may hold semicolons and brackets.
set(a "${actual}")
set(e "${expected}")
set(line 1)
while(TRUE)
  foreach(side a e)
    string(LENGTH "${${side}}" length)
    string(FIND "${${side}}" "\n" end)
    if(length EQUAL 0)
      set(${side}_line "<no more lines>")
      set(${side}_rest "")
    elseif(end EQUAL -1)
      set(${side}_line "${${side}}")
      set(${side}_rest "")
    else()
      string(SUBSTRING "${${side}}" 0 ${end} ${side}_line)
      math(EXPR next "${end} + 1")
      string(SUBSTRING "${${side}}" ${next} -1 ${side}_rest)
    endif()
  endforeach()
  if(NOT "${a_line}" STREQUAL "${e_line}")
    break()
  endif()
  if("${a_rest}" STREQUAL "" AND "${e_rest}" STREQUAL "")
    break()  # not reached: the two differ somewhere
  endif()
  set(a "${a_rest}")
  set(e "${e_rest}")
  math(EXPR line "${line} + 1")
endwhile()
message(FATAL_ERROR "The output of ${SCRIPT} differs from ${EXPECTED} at line ${line}:\n"
                    "  expected: ${e_line}\n"
                    "  printed:  ${a_line}\n"
                    "The whole output is in ${WORK}/output.txt.")
