# The renderer plug-in's asset readers live in its object library.
target_link_libraries(fuzz_renderer_assets PRIVATE qv_dx8renderer_core)
target_include_directories(fuzz_renderer_assets PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
