# The renderer plug-in: its objects (rasteriser, fonts, assets, the KRenderer) are linked into
# the test program, and the plug-in itself is built for the tests that load it.
target_link_libraries(qvtests PRIVATE qv_dx8renderer_core)
add_dependencies(qvtests dx8renderer)

# The renderer running out of memory: a program of its own, as it replaces operator new.
qv_add_test_program(qvoutofmemorytests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/plugins/outofmemory/DeferredDrawingTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/plugins/outofmemory/FailingAllocations.cpp
  LIBS qv_engine qv_dx8renderer_core GTest::gtest)
qv_add_gtest_suites(qvoutofmemorytests)
