# The renderer plug-in: its objects (rasteriser, fonts, assets, the KRenderer) are linked into
# the test program, and the plug-in itself is built for the tests that load it.
target_link_libraries(qvtests PRIVATE qv_dx8renderer_core)
add_dependencies(qvtests dx8renderer)
