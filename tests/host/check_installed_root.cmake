# The installed program run without --root, as a user runs it: it works in a
# copy of the installed root of the user's own, says where when it makes it,
# and leaves the installed root as it was installed, whatever it saves or
# draws.
#
#   cmake -DBUILD=<build folder> -DWORK=<folder> -P check_installed_root.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var BUILD WORK)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "check_installed_root: give -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${WORK}/prefix"
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the install failed: ${errors}")
endif()
set(installed "${WORK}/prefix/share/corvane/hostroot")
set(working "${WORK}/data/corvane/hostroot")

# Each installed file with its hash, and each folder.
function(tree var folder)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
  list(SORT entries)
  set(listing "")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${folder}/${entry}")
      string(APPEND listing "${entry}/\n")
    else()
      file(SHA256 "${folder}/${entry}" hash)
      string(APPEND listing "${entry} ${hash}\n")
    endif()
  endforeach()
  set(${var} "${listing}" PARENT_SCOPE)
endfunction()
tree(before "${installed}")

function(run_installed out err)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${WORK}/data" "HOME=${WORK}/home"
      "${WORK}/prefix/bin/headless-host" ${ARGN}
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "headless-host ${ARGN} failed (${status}): ${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
  set(${err} "${errors}" PARENT_SCOPE)
endfunction()

run_installed(out err -e "create L Vandor" -e "save Scenarios/Story.scn" -e "draw world Pictures/mine.svg")
set(note "note: working in ${working}, a copy made now of the installed root ${installed}")
string(FIND "${err}" "${note}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the first run does not say where it works; it says: ${err}")
endif()
foreach(file Scenarios/Story.scn Pictures/mine.svg Scripts/story.txt Config/Vessels/Vandor.cfg)
  if(NOT EXISTS "${working}/${file}")
    message(FATAL_ERROR "the working root lacks ${file}")
  endif()
endforeach()
file(READ "${working}/Scenarios/Story.scn" saved)
if(NOT saved MATCHES "\nL:Vandor\n")
  message(FATAL_ERROR "the save did not go into the working root: ${saved}")
endif()

# The next run works there again, quietly, on what the last one left.
run_installed(out err -e "scenario Scenarios/Story.scn" -e "print vessels")
if(NOT err STREQUAL "" OR NOT out STREQUAL "0 L Vandor\n")
  message(FATAL_ERROR "the second run did not go on in the working root: ${out}${err}")
endif()

tree(after "${installed}")
if(NOT after STREQUAL before)
  message(FATAL_ERROR "the runs changed the installed root:\nbefore:\n${before}\nafter:\n${after}")
endif()
file(REMOVE_RECURSE "${WORK}")
