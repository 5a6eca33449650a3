# Core area: a module with its own copy of the engine, loaded by the typed service lookup's tests
# to find services across modules both ways.
qv_add_test_module(qvprobemodule SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core/module/ProbeModule.cpp LIBS qv_core)
add_dependencies(qvtests qvprobemodule)

# A module that logs, and a program that loads and unloads it and then ends.
qv_add_test_module(qvloggingmodule SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core/module/LoggingModule.cpp LIBS qv_core)
qv_add_test_program(qvloggingapp SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core/module/LoggingApp.cpp LIBS qvplatform)
add_dependencies(qvtests qvloggingmodule qvloggingapp)
