# The renderer plug-in's software rasteriser, as plain classes the tests link directly.
file(GLOB QV_RASTER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/plugins/dx8renderer/raster/*.cpp)
add_library(qv_raster OBJECT ${QV_RASTER_SOURCES})
target_link_libraries(qv_raster PUBLIC qv_engine_headers)
target_include_directories(qv_raster PUBLIC ${PROJECT_SOURCE_DIR}/plugins/dx8renderer)
target_link_libraries(qvtests PRIVATE qv_raster)
