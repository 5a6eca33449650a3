# The game library's tests link the game's objects.
target_link_libraries(qvtests PRIVATE qvgame)
