# cmake -DCHECK=<check_doc_links.cmake> -DFIXTURE=<dir> -P expect_broken_links.cmake
#
# The link check run on a fixture whose broken links are known: it must fail
# and name exactly those in FIXTURE/expected.txt, in order, with its count;
# a check that passes everything, or flags a good link, fails this.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "the link check passed a fixture with broken links:\n${out}${err}")
endif()
string(REPLACE ";" "," all "${out}${err}")
string(REPLACE "\n" ";" lines "${all}")
set(reported "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line MATCHES ": link to |broken links of ")
    string(APPEND reported "${line}\n")
  endif()
endforeach()
file(READ ${FIXTURE}/expected.txt expected)
if(NOT reported STREQUAL expected)
  message(FATAL_ERROR "the link check reported\n${reported}instead of\n${expected}(all it printed:\n${out}${err})")
endif()
