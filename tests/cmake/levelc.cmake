# The level compiler's tests link its map reader and writer; they read the shipped maps.
target_link_libraries(qvtests PRIVATE qvlevelc)
target_compile_definitions(qvtests PRIVATE QV_LEVELS_DIR="${CMAKE_SOURCE_DIR}/assets/levels")
