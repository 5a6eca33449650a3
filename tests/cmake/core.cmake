# Core area: a module with its own copy of the engine, loaded by the typed service lookup's tests
# to find services across modules both ways.
qv_add_test_module(qvprobemodule SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core/module/ProbeModule.cpp LIBS qv_core)
add_dependencies(qvtests qvprobemodule)
