# corvane_target_warnings(<target>...)
#
# The tree's warnings on the targets' own sources, and with CORVANE_WERROR as
# errors: per target, so that what the tree builds from elsewhere (GoogleTest
# in a cross build) keeps its own.
function(corvane_target_warnings)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
    if(CORVANE_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endforeach()
endfunction()
