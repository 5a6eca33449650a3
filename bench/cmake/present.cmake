# Present benchmark: the renderer's frame into SDL2 windows through the platform.
if(TARGET bench_present)
  target_link_libraries(bench_present PRIVATE qv_dx8renderer_core)
endif()
