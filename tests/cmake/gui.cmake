# GUI area: its tests derive widgets, so they are checked for hidden overloads as well.
file(GLOB_RECURSE QV_GUI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gui/*.cpp)
set_source_files_properties(${QV_GUI_TEST_SOURCES} PROPERTIES COMPILE_OPTIONS -Woverloaded-virtual)
