# Windows area: a second module with its own copy of the engine, loaded by the window wrapper's
# tests through LoadLibraryA. Only its QvWndModule* functions are visible, so none of its engine
# symbols can stand in for the test program's.
qv_add_test_module(qvwndmodule SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win/module/WndModule.cpp
  LIBS qv_engine EXPORTS ${CMAKE_CURRENT_SOURCE_DIR}/win/module/exports.map)
add_dependencies(qvtests qvwndmodule)

# The child program of the process-start and registry tests.
qv_add_test_program(qvwinhelper SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win/helper/WinHelper.cpp LIBS qv_engine)
add_dependencies(qvtests qvwinhelper)

# End to end on a real X server: the driver starts its own Xvfb, runs the painted application
# through the SDL2 backend, checks a screenshot taken with xwd and closes the window.
find_package(X11 REQUIRED)
qv_add_test_program(qvxvfbapp SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win/xvfb/XvfbApp.cpp LIBS qv_engine)
qv_add_test_program(qvxvfbtest SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win/xvfb/XvfbDriver.cpp LIBS X11::X11)
target_include_directories(qvxvfbtest PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(qvtests qvxvfbapp qvxvfbtest)
add_test(NAME XvfbEndToEnd.WindowShowsItsPixelsAndClosesOnRequest COMMAND qvxvfbtest $<TARGET_FILE:qvxvfbapp>)
# The X library keeps some memory to the end of the driver too.
set_tests_properties(XvfbEndToEnd.WindowShowsItsPixelsAndClosesOnRequest PROPERTIES TIMEOUT 150
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" LABELS "win;interop")
