# The shipped-assets tests read what the build writes into the program folder, and parse the
# models with the OBJ reader the renderer uses.
add_dependencies(qvtests assets fonts stages)
find_package(tinyobjloader REQUIRED)
target_link_libraries(qvtests PRIVATE tinyobjloader::tinyobjloader)
