# End-to-end runs of the real program from copies of the program folder, one ctest entry a
# scenario (each is its own suite). The Xvfb scenario runs itself again under xvfb-run.
find_package(X11 REQUIRED)
file(GLOB QV_E2E_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/*.cpp)
qv_add_test_program(qve2e SOURCES ${QV_E2E_SOURCES} LIBS qv_grafik GTest::gtest_main X11::X11 X11::Xtst)
target_include_directories(qve2e PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# The runs need the program and whatever of its folder exists at build time.
get_property(QV_E2E_PARTS GLOBAL PROPERTY QV_PROGRAM_PARTS)
add_dependencies(qve2e ${QV_E2E_PARTS})
# Broken installs put libraries that the dynamic loader refuses in a plug-in's place.
add_dependencies(qve2e qvneedsgone qvundefined)
qv_add_gtest_suites(qve2e KIND e2e)
# Scenarios that need small stages of their own compile them with the level compiler.
target_compile_definitions(qve2e PRIVATE QV_TOOL_DIR="${QV_TOOL_DIR}")
add_dependencies(qve2e pimble-levelc)
