# The window model's display backends: SDL2 for a real window, headless for tests.
find_package(SDL2 REQUIRED)
target_include_directories(qvplatform PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(qvplatform PRIVATE SDL2::SDL2)
