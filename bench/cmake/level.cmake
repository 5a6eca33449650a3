# The level save benchmark links the game library, where the level lives.
if(TARGET bench_level)
  target_link_libraries(bench_level PRIVATE qvgame)
endif()
