# The plug-ins' cores (input state, WAV reader, mixer) are plain classes: their tests compile
# them straight into the test program.
file(GLOB QV_PLUGIN_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/plugins/dxinput/core/*.cpp ${CMAKE_SOURCE_DIR}/plugins/dx8sound/core/*.cpp)
target_sources(qvtests PRIVATE ${QV_PLUGIN_CORE_SOURCES})
target_include_directories(qvtests PRIVATE ${CMAKE_SOURCE_DIR}/plugins)

# The plug-in libraries themselves, loaded by their tests from the program folder.
foreach(plugin dxinput dx8sound)
  if(TARGET ${plugin})
    add_dependencies(qvtests ${plugin})
  endif()
endforeach()
