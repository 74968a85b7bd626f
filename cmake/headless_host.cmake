# Building vessel modules and testing them in the headless host: the functions
# of the HeadlessHost package (find_package(HeadlessHost CONFIG)), which this
# tree uses for its own modules and test kit as well.
#
#   headless_host_add_module(<name> SOURCES <files...> [CLASS_FILE <file>] [HOOK]
#                            [EXPORTS <symbols...>] [ROOT <dir>])
#       Builds <root>/Modules/<name>.dll from the sources, linked against the
#       host library (target <name>). It exports exactly EXPORTS, or else those
#       of the host's entry points that the module defines: ovcInit, ovcExit,
#       InitModule, ExitModule, opcDLLExit, ModuleDate, GetModuleVersion (on
#       Windows, those defined in SOURCES themselves, not in libraries they
#       link). HOOK adds the load and unload hook that calls InitLib and, at
#       unload, the module's ExitModule (or opcDLLExit). CLASS_FILE is copied
#       into <root>/Config/Vessels/.
#
#   headless_host_add_root_files(<folder> <files...> [ROOT <dir>])
#       Copies files into a folder of the root ("Scenarios", "Scripts",
#       "Config/Vessels", ...) whenever they change.
#
#   headless_host_add_gtest(<name> SOURCES <files...> [ROOT <dir>])
#       A GoogleTest program with the test kit (module_test.h: the fixture
#       testsupport::ModuleTest; temp_root.h, host_run.h, text_lines.h,
#       expectations.h, scan_codes.h), each test a CTest test that runs on a
#       fresh copy of the root.
#
#   headless_host_add_script_test(<name> SCRIPT <file> EXPECTED <file> [ROOT <dir>])
#       A CTest test that runs a headless-host script on a fresh copy of the
#       root and compares what it prints with the expected file. Running the
#       tests with HEADLESS_HOST_UPDATE=1 in the environment writes the output
#       into the expected file instead.
#
# The root (default: <build>/hostroot) starts as a copy of the host's own root,
# with its modules, class files, scenarios and scripts; what these functions
# add goes over it.
#
# What the includer provides: the targets HeadlessHost::hostcore (the host
# interface and library), HeadlessHost::session (host_session.h, a host in
# one's own program) and HeadlessHost::headless-host, and the variables
#   HEADLESS_HOST_HOOK_SOURCE   the source of the load and unload hook
#   HEADLESS_HOST_SEED_ROOT     the root that every staged root starts from
#   HEADLESS_HOST_SEED_DEPENDS  the files and targets it is made of
#   HEADLESS_HOST_TESTKIT_DIR   the test kit's sources
#
# Safe to include more than once: a project may find the package in more than
# one folder.
include(CheckLinkerFlag)

set(_HEADLESS_HOST_DIR ${CMAKE_CURRENT_LIST_DIR})
# The entry points by which the host and the load hook find a module's code.
set(HEADLESS_HOST_ENTRY_POINTS ovcInit ovcExit InitModule ExitModule opcDLLExit ModuleDate GetModuleVersion)
# The test kit's sources (module_test the fixture, the rest its helpers).
set(HEADLESS_HOST_TESTKIT_SOURCES module_test.cpp temp_root.cpp host_run.cpp text_lines.cpp expectations.cpp)
set(HEADLESS_HOST_TESTKIT_HEADERS module_test.h temp_root.h host_run.h text_lines.h expectations.h scan_codes.h)

# headless_host_module_file(<target> EXPORTS <symbols...> [SOME] [OBJECTS <object library>])
#
# Makes a MODULE library a module file as the simulator loads one: named
# <name>.dll on every platform, exporting the listed symbols and nothing else
# (on Linux through a version script, on Windows through a .def file).
# SOME: the list may name symbols the module does not define.
# OBJECTS: the module's code is compiled in that object library (which it
# links) rather than from sources of its own.
function(headless_host_module_file target)
  cmake_parse_arguments(ARG "SOME" "OBJECTS" "EXPORTS" ${ARGN})
  set(compiled ${target})
  if(ARG_OBJECTS)
    set(compiled ${ARG_OBJECTS})
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".dll")
  if(WIN32)
    # A DLL exports what its dllexport marks say, and more marks cannot be
    # taken away: the entry points lose theirs here, and a list written from
    # the module's objects just before the link names what it exports.
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
    target_compile_definitions(${compiled} PRIVATE HEADLESS_HOST_LISTED_EXPORTS)
    add_custom_command(TARGET ${target} PRE_LINK
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${compiled}>,|>"
        "-DEXPORTS=$<JOIN:${ARG_EXPORTS},|>" -DSOME=${ARG_SOME} -DDEF=${def}
        -P ${_HEADLESS_HOST_DIR}/module_def_file.cmake
      VERBATIM)
    target_link_options(${target} PRIVATE ${def})
    return()
  endif()
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
  set(globals "")
  foreach(sym IN LISTS ARG_EXPORTS)
    string(APPEND globals "    ${sym};\n")
  endforeach()
  # Rewritten only when the list changes: a new time stamp on every configure
  # would relink every module.
  file(CONFIGURE OUTPUT ${map} CONTENT "{\n  global:\n${globals}  local: *;\n};\n" @ONLY)
  target_compile_options(${compiled} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Unique symbols would keep a module loaded after the host lets it go,
    # and its unload hook would never run.
    target_compile_options(${compiled} PRIVATE -fno-gnu-unique)
  endif()
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  if(ARG_SOME)
    # Linkers that refuse a version script naming an undefined symbol by
    # default (lld) accept it with this.
    check_linker_flag(CXX "LINKER:--undefined-version" HEADLESS_HOST_LINKER_UNDEFINED_VERSION)
    if(HEADLESS_HOST_LINKER_UNDEFINED_VERSION)
      target_link_options(${target} PRIVATE "LINKER:--undefined-version")
    endif()
  endif()
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${map})
endfunction()

# Inside the tree that builds the host, its targets get the tree's warnings;
# an add-on's project sets its own.
function(_headless_host_tree_warnings target)
  if(COMMAND corvane_target_warnings)
    corvane_target_warnings(${target})
  endif()
endfunction()

# _headless_host_root(<prefix> <root>): sets <prefix>_DIR (the root as an
# absolute path), <prefix>_SEEDED (a target that copies the seed into it),
# <prefix>_STAMP (a file that changes when it did), <prefix>_READY (a target
# that stands for the whole root), and <prefix>_ID.
function(_headless_host_root prefix root)
  if(NOT root)
    set(root ${CMAKE_BINARY_DIR}/hostroot)
  endif()
  get_filename_component(root ${root} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  string(MD5 id ${root})
  string(SUBSTRING ${id} 0 8 id)
  set(stamp ${CMAKE_BINARY_DIR}/headless_host/${id}.seeded)
  if(NOT TARGET headless_host_root_${id})
    if(NOT DEFINED HEADLESS_HOST_SEED_ROOT)
      message(FATAL_ERROR "HEADLESS_HOST_SEED_ROOT is not set: use find_package(HeadlessHost CONFIG)")
    endif()
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/headless_host)
    # Once, and again whenever the seed changes; what the project adds is
    # copied after it and so lies over it.
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${HEADLESS_HOST_SEED_ROOT} ${root}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${HEADLESS_HOST_SEED_DEPENDS}
      COMMENT "Seeding the host root ${root}"
      VERBATIM)
    add_custom_target(headless_host_seed_${id} DEPENDS ${stamp})
    add_custom_target(headless_host_root_${id} ALL)
    add_dependencies(headless_host_root_${id} headless_host_seed_${id})
  endif()
  set(${prefix}_DIR ${root} PARENT_SCOPE)
  set(${prefix}_ID ${id} PARENT_SCOPE)
  set(${prefix}_STAMP ${stamp} PARENT_SCOPE)
  set(${prefix}_SEEDED headless_host_seed_${id} PARENT_SCOPE)
  set(${prefix}_READY headless_host_root_${id} PARENT_SCOPE)
endfunction()

function(headless_host_add_module name)
  cmake_parse_arguments(ARG "HOOK" "CLASS_FILE;ROOT" "SOURCES;EXPORTS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "headless_host_add_module(${name}): no SOURCES")
  endif()
  _headless_host_root(root "${ARG_ROOT}")
  add_library(${name} MODULE ${ARG_SOURCES})
  if(ARG_HOOK)
    target_sources(${name} PRIVATE ${HEADLESS_HOST_HOOK_SOURCE})
  endif()
  target_link_libraries(${name} PRIVATE HeadlessHost::hostcore)
  target_compile_features(${name} PRIVATE cxx_std_17)
  _headless_host_tree_warnings(${name})
  if(ARG_EXPORTS)
    headless_host_module_file(${name} EXPORTS ${ARG_EXPORTS})
  else()
    headless_host_module_file(${name} EXPORTS ${HEADLESS_HOST_ENTRY_POINTS} SOME)
  endif()
  # The generator expression keeps multi-configuration generators from adding
  # a folder per configuration: the host looks in Modules/ itself.
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY $<1:${root_DIR}/Modules>)
  # Built after the seed is copied, so that the copy never lands over it.
  add_dependencies(${name} ${root_SEEDED})
  add_dependencies(${root_READY} ${name})
  if(ARG_CLASS_FILE)
    headless_host_add_root_files(Config/Vessels ${ARG_CLASS_FILE} ROOT ${root_DIR})
  endif()
endfunction()

function(headless_host_add_root_files folder)
  cmake_parse_arguments(ARG "" "ROOT" "" ${ARGN})
  _headless_host_root(root "${ARG_ROOT}")
  set(outputs "")
  foreach(file IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_filename_component(source ${file} ABSOLUTE)
    get_filename_component(base ${file} NAME)
    set(dest ${root_DIR}/${folder}/${base})
    add_custom_command(OUTPUT ${dest}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${root_DIR}/${folder}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dest}
      DEPENDS ${source} ${root_STAMP}
      COMMENT "Staging ${folder}/${base}"
      VERBATIM)
    list(APPEND outputs ${dest})
  endforeach()
  get_property(count GLOBAL PROPERTY HEADLESS_HOST_FILE_SETS)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(GLOBAL PROPERTY HEADLESS_HOST_FILE_SETS ${count})
  set(target headless_host_files_${root_ID}_${count})
  add_custom_target(${target} DEPENDS ${outputs})
  add_dependencies(${target} ${root_SEEDED})
  add_dependencies(${root_READY} ${target})
endfunction()

function(headless_host_add_gtest name)
  cmake_parse_arguments(ARG "" "ROOT" "SOURCES" ${ARGN})
  _headless_host_root(root "${ARG_ROOT}")
  if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
  # The kit is built once for each root, which it copies for every test.
  set(kit headless_host_testkit_${root_ID})
  if(NOT TARGET ${kit})
    list(TRANSFORM HEADLESS_HOST_TESTKIT_SOURCES PREPEND ${HEADLESS_HOST_TESTKIT_DIR}/ OUTPUT_VARIABLE sources)
    add_library(${kit} STATIC ${sources})
    target_include_directories(${kit} PUBLIC ${HEADLESS_HOST_TESTKIT_DIR})
    target_link_libraries(${kit} PUBLIC HeadlessHost::hostcore HeadlessHost::session GTest::gtest)
    target_compile_features(${kit} PUBLIC cxx_std_17)
    target_compile_definitions(${kit} PRIVATE
      HOSTROOT_STAGE="${root_DIR}"
      HEADLESS_HOST_PATH="$<TARGET_FILE:HeadlessHost::headless-host>")
    _headless_host_tree_warnings(${kit})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  _headless_host_tree_warnings(${name})
  target_link_libraries(${name} PRIVATE ${kit} GTest::gtest_main)
  add_dependencies(${name} ${root_READY})
  if(CMAKE_CROSSCOMPILING)
    # Under an emulator every program start costs: the program runs whole,
    # in one process, as one test.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()

function(headless_host_add_script_test name)
  cmake_parse_arguments(ARG "" "SCRIPT;EXPECTED;ROOT" "" ${ARGN})
  if(NOT ARG_SCRIPT OR NOT ARG_EXPECTED)
    message(FATAL_ERROR "headless_host_add_script_test(${name}): give SCRIPT and EXPECTED")
  endif()
  _headless_host_root(root "${ARG_ROOT}")
  get_filename_component(script ${ARG_SCRIPT} ABSOLUTE)
  get_filename_component(expected ${ARG_EXPECTED} ABSOLUTE)
  # A cross build's program runs under its emulator.
  set(emulator "")
  if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" emulator)
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND}
      -DHOST=$<TARGET_FILE:HeadlessHost::headless-host>
      -DEMULATOR=${emulator}
      -DROOT=${root_DIR}
      -DSCRIPT=${script}
      -DEXPECTED=${expected}
      -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}.run
      -P ${_HEADLESS_HOST_DIR}/check_script_output.cmake)
endfunction()
