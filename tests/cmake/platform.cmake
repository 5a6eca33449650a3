# The platform library exports its interface and nothing of its inside.
add_test(NAME PlatformExports.InterfaceOnly
  COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:qvplatform> -P ${CMAKE_CURRENT_SOURCE_DIR}/platform/CheckExports.cmake)
set_tests_properties(PlatformExports.InterfaceOnly PROPERTIES LABELS "platform;unit")

# Modules of the program folder find each other relative to themselves.
add_test(NAME ProgramFolder.RunpathsAreRelative
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${QV_PROGRAM_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/platform/CheckRunpaths.cmake)
set_tests_properties(ProgramFolder.RunpathsAreRelative PROPERTIES LABELS "platform;unit")

# A copy of the program folder still runs: the relocation test copies these two into one.
qv_add_test_program(qvrelocapp SOURCES platform/relocated/RelocatedApp.cpp LIBS qv_win)
qv_add_test_module(qvrelocplugin SOURCES platform/relocated/RelocatedPlugin.cpp)
add_dependencies(qvtests qvrelocapp qvrelocplugin)

# The small program that the headless-run tests drive with a script and the fixed clock.
qv_add_test_program(qvscriptedapp SOURCES platform/scripted/ScriptedApp.cpp LIBS qvplatform)
add_dependencies(qvtests qvscriptedapp)

# Whole plug-ins that the dynamic loader refuses: one needs a library that is not installed
# (built where no loader looks), one calls a function that no library defines. Plain modules,
# as the module recipe would find the one library and insists on defined symbols.
set(QV_UNLOADABLE ${CMAKE_CURRENT_SOURCE_DIR}/platform/unloadable)
_qv_claim_test_sources(qvundefined ${QV_UNLOADABLE}/Gone.cpp ${QV_UNLOADABLE}/NeedsGone.cpp ${QV_UNLOADABLE}/Undefined.cpp)
add_library(qvgone SHARED ${QV_UNLOADABLE}/Gone.cpp)
set_target_properties(qvgone PROPERTIES SOVERSION 1 LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/not-installed)
add_library(qvneedsgone MODULE ${QV_UNLOADABLE}/NeedsGone.cpp)
target_link_libraries(qvneedsgone PRIVATE qvgone)
add_library(qvundefined MODULE ${QV_UNLOADABLE}/Undefined.cpp)
set_target_properties(qvneedsgone qvundefined PROPERTIES PREFIX "" SUFFIX ".so" SKIP_BUILD_RPATH ON
  LIBRARY_OUTPUT_DIRECTORY ${QV_TEST_DIR})
add_dependencies(qvtests qvneedsgone qvundefined)
