# Runs a headless-host script on a fresh copy of a host root and keeps one
# picture that it drew: how the build draws the bundled story's picture again.
#
#   cmake -DHOST=<program> -DROOT=<root> -DSCRIPT=<script> -DPICTURE=<file in the root>
#         -DOUTPUT=<file> -DWORK=<folder> -P draw_story_picture.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var HOST ROOT SCRIPT PICTURE OUTPUT WORK)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "draw_story_picture: give -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/root")
file(COPY "${ROOT}/" DESTINATION "${WORK}/root")
execute_process(
  COMMAND "${HOST}" --root "${WORK}/root" "${SCRIPT}"
  RESULT_VARIABLE status
  OUTPUT_QUIET
  ERROR_VARIABLE errors)
if(NOT status STREQUAL "0" OR NOT EXISTS "${WORK}/root/${PICTURE}")
  message(FATAL_ERROR "headless-host did not draw ${PICTURE} (${status}) with ${SCRIPT}:\n${errors}")
endif()
file(COPY_FILE "${WORK}/root/${PICTURE}" "${OUTPUT}" ONLY_IF_DIFFERENT)
