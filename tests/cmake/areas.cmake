# Every #include of the tree stays within what cmake/QvAreas.cmake lets its area use.
add_test(NAME AreaTable.IncludesFollowIt
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake)
set_tests_properties(AreaTable.IncludesFollowIt PROPERTIES LABELS "areas;unit")
