# qv_add_gtest_suites(<test program> [ENVIRONMENT var=value...] [KIND <kind>]
#                     [KIND_PATTERNS <kind>:<regex>...]): registers the program's GoogleTest
# suites with ctest, one entry a suite run as `<program> --gtest_filter=<suite>.*`. A process
# per suite keeps start-up (slow under the sanitizers) from dominating, and a failing entry
# still names the suite with its output. The list is read from the program each time ctest
# runs, so it follows the sources without re-running CMake.
#
# Each entry is labelled with its area, the folder under tests/ that holds its suite's sources
# (ctest stops with an error at a suite with tests in two folders or outside them), and its
# kind: KIND for every suite of the program, else each kind whose regex matches what the
# suite's tests (or the helpers above the file's first test) contain, else "unit".
include_guard(GLOBAL)

set(QV_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QvTestSuitesList.cmake)

function(qv_add_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "KIND" "ENVIRONMENT;KIND_PATTERNS")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(QV_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(QV_SUITES_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
set(QV_SUITES_TESTS_DIR [==[${CMAKE_SOURCE_DIR}/tests]==])
set(QV_SUITES_KIND [==[${ARG_KIND}]==])
set(QV_SUITES_KIND_PATTERNS [==[${ARG_KIND_PATTERNS}]==])
include([==[${QV_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
