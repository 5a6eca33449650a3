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
