# Image benchmark: our BMP/TGA decoders against stb_image, our pixel conversions against SDL2's.
find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(SDL2 REQUIRED)
if(TARGET bench_images)
  target_link_libraries(bench_images PRIVATE PkgConfig::STB SDL2::SDL2)
endif()
