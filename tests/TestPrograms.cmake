# The kinds of test program, one function each, so that a new test file is one line in a
# program's SOURCES and a new product's tests are one call per kind. Every program is
# tests/<name> in the build folder, includes from the sources' root and links GoogleTest's
# main. The Linux build hands each of a program's cases to ctest as a test of its own, with a
# time limit of 120 s; a cross-built program is run by tests/wine-tests.sh instead.
#
#   kit_add_unit_tests(<name> LIBRARIES <library>... SOURCES <file>...)
#       Cases that link the libraries they test.
#   kit_add_module_tests(<name> MODULE <plug-in target> <define> [LIBRARIES ...] [DEFINITIONS ...] SOURCES ...)
#       Cases that load a built plug-in module through the CLAP test host (with LIBRARIES
#       kit_vst3_testhost, through the VST3 one too): the module is built first and its file is
#       the define's value; the real-time checks' hooks are exported to it.
#   kit_add_editor_tests(<name> [MODULE <target> <define>] [LIBRARIES ...] SOURCES ...)
#       Cases that open editor windows under an X server: one at a time with every other
#       editor test, since the windows of tests side by side would cover each other (a covered
#       editor is invisible and does not draw); the graphics drivers' leaks are not reported.
#   kit_add_tool_tests(<name> TOOL <program target> <define> [MODULE ...] [LIBRARIES ...] [DEFINITIONS ...] SOURCES ...)
#       Cases that run a program of ours on files they make: the program is built first and
#       its file is the define's value.
include_guard(GLOBAL)

function(kit_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;DEFINITIONS;MODULE;TOOL")
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main kit_warnings)
  if(TARGET Threads::Threads)
    target_link_libraries(${name} PRIVATE Threads::Threads)
  endif()
  target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  foreach(loaded IN ITEMS MODULE TOOL)
    if(arg_${loaded})
      list(GET arg_${loaded} 0 target)
      list(GET arg_${loaded} 1 define)
      target_compile_definitions(${name} PRIVATE ${define}="$<TARGET_FILE:${target}>")
      add_dependencies(${name} ${target})
    endif()
  endforeach()
endfunction()

# Where the plug-in checks the host's calls, a misuse report fails the case that caused it: our
# own hosts keep CLAP's rules (the misuse tests read their reports from child processes).
function(kit_discover_tests name)
  set(misuse_fails)
  if(KIT_CHECK_HOST)
    set(misuse_fails FAIL_REGULAR_EXPRESSION "kit: host misbehaving")
  endif()
  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120 ${misuse_fails} ${ARGN})
  endif()
endfunction()

function(kit_add_unit_tests name)
  kit_test_program(${name} ${ARGN})
  kit_discover_tests(${name})
endfunction()

function(kit_add_module_tests name)
  kit_test_program(${name} ${ARGN} LIBRARIES kit_testhost SOURCES $<TARGET_OBJECTS:kit_realtime_check>)
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  kit_discover_tests(${name})
endfunction()

function(kit_add_editor_tests name)
  kit_test_program(${name} ${ARGN} LIBRARIES kit_testhost kit_stb X11::X11 SOURCES support/NoLeakCheckAtExit.cpp)
  kit_discover_tests(${name} RESOURCE_LOCK x11-screen
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan-graphics.supp")
endfunction()

function(kit_add_tool_tests name)
  kit_test_program(${name} ${ARGN} LIBRARIES kit_testhost)
  kit_discover_tests(${name})
endfunction()
