# Windows area: a second module with its own copy of the engine, loaded by the window wrapper's
# tests through LoadLibraryA. Only its QvWndModule* functions are visible, so none of its engine
# symbols can stand in for the test program's.
set(QV_WND_MODULE_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/win/module/WndModule.cpp)
get_target_property(qv_win_test_sources qvtests SOURCES)
list(REMOVE_ITEM qv_win_test_sources ${QV_WND_MODULE_SOURCE})
set_property(TARGET qvtests PROPERTY SOURCES ${qv_win_test_sources})

add_library(qvwndmodule MODULE ${QV_WND_MODULE_SOURCE})
target_link_libraries(qvwndmodule PRIVATE qvcommon)
set_target_properties(qvwndmodule PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${QV_PROGRAM_DIR}
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win/module/exports.map)
target_link_options(qvwndmodule PRIVATE -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/win/module/exports.map)
add_dependencies(qvtests qvwndmodule)

# The child program of the process-start and registry tests.
set(QV_WIN_HELPER_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/win/helper/WinHelper.cpp)
get_target_property(qv_win_test_sources qvtests SOURCES)
list(REMOVE_ITEM qv_win_test_sources ${QV_WIN_HELPER_SOURCE})
set_property(TARGET qvtests PROPERTY SOURCES ${qv_win_test_sources})
add_executable(qvwinhelper ${QV_WIN_HELPER_SOURCE})
target_link_libraries(qvwinhelper PRIVATE qvcommon)
add_dependencies(qvtests qvwinhelper)

# End to end on a real X server: the driver starts its own Xvfb, runs the painted application
# through the SDL2 backend, checks a screenshot taken with xwd and closes the window.
find_package(X11 REQUIRED)
set(QV_XVFB_APP_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/win/xvfb/XvfbApp.cpp)
set(QV_XVFB_DRIVER_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/win/xvfb/XvfbDriver.cpp)
get_target_property(qv_win_test_sources qvtests SOURCES)
list(REMOVE_ITEM qv_win_test_sources ${QV_XVFB_APP_SOURCE} ${QV_XVFB_DRIVER_SOURCE})
set_property(TARGET qvtests PROPERTY SOURCES ${qv_win_test_sources})
add_executable(qvxvfbapp ${QV_XVFB_APP_SOURCE})
target_link_libraries(qvxvfbapp PRIVATE qvcommon)
set_target_properties(qvxvfbapp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_executable(qvxvfbtest ${QV_XVFB_DRIVER_SOURCE})
target_link_libraries(qvxvfbtest PRIVATE X11::X11)
set_target_properties(qvxvfbtest PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(qvtests qvxvfbapp qvxvfbtest)
add_test(NAME XvfbEndToEnd.WindowShowsItsPixelsAndClosesOnRequest COMMAND qvxvfbtest $<TARGET_FILE:qvxvfbapp>)
# The X library keeps some memory to the end of the driver too.
set_tests_properties(XvfbEndToEnd.WindowShowsItsPixelsAndClosesOnRequest PROPERTIES TIMEOUT 150
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
