# The level reader's target links the game library.
target_link_libraries(fuzz_level PRIVATE qvgame)
