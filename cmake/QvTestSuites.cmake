# qv_add_gtest_suites(<test program> [ENVIRONMENT var=value...]): registers the program's
# GoogleTest suites with ctest, one entry a suite run as `<program> --gtest_filter=<suite>.*`.
# A process per suite keeps start-up (slow under the sanitizers) from dominating, and a
# failing entry still names the suite with its output. The list is read from the program
# each time ctest runs, so it follows the sources without re-running CMake.
include_guard(GLOBAL)

set(QV_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QvTestSuitesList.cmake)

function(qv_add_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "ENVIRONMENT")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(QV_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(QV_SUITES_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
include([==[${QV_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
