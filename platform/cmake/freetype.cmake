# GDI text is rasterised with FreeType.
find_package(Freetype REQUIRED)
target_link_libraries(qvplatform PRIVATE Freetype::Freetype)
