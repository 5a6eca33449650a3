# Renderer benchmark: our rasteriser against Mesa's through OSMesa (Debian libosmesa6-dev).
find_library(QV_OSMESA_LIBRARY OSMesa)
find_path(QV_OSMESA_INCLUDE GL/osmesa.h)
if(TARGET bench_renderer)
  if(QV_OSMESA_LIBRARY AND QV_OSMESA_INCLUDE)
    # qvassetart paints the game's tile atlas for the editor's frame.
    target_link_libraries(bench_renderer PRIVATE qv_dx8renderer_core qvassetart ${QV_OSMESA_LIBRARY})
    target_include_directories(bench_renderer PRIVATE ${QV_OSMESA_INCLUDE})
  else()
    message(STATUS "OSMesa not found: bench_renderer is not built")
    set_target_properties(bench_renderer PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
