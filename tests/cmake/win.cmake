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
