# Application frame: plug-in libraries for the loading tests, built from the shared fakes
# beside the program, each with its own copy of the engine and only GetInterface visible.
set(QV_FAKE_PLUGIN_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/app/plugins/FakePlugin.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/FakeRenderer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/FakeFont.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/FakeInput.cpp)
get_target_property(qv_app_test_sources qvtests SOURCES)
list(REMOVE_ITEM qv_app_test_sources ${CMAKE_CURRENT_SOURCE_DIR}/app/plugins/FakePlugin.cpp)
set_property(TARGET qvtests PROPERTY SOURCES ${qv_app_test_sources})

function(qv_fake_plugin name)
  add_library(${name} MODULE ${QV_FAKE_PLUGIN_SOURCES})
  target_compile_definitions(${name} PRIVATE ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE qvcommon)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${QV_PROGRAM_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  add_dependencies(qvtests ${name})
endfunction()

qv_fake_plugin(fake_renderer QV_FAKE_RENDERER QV_FAKE_INIT_RESULT=true)
qv_fake_plugin(fake_renderer_initfails QV_FAKE_RENDERER QV_FAKE_INIT_RESULT=false)
qv_fake_plugin(fake_input QV_FAKE_INPUT QV_FAKE_INIT_RESULT=true)
qv_fake_plugin(fake_input_initfails QV_FAKE_INPUT QV_FAKE_INIT_RESULT=false)
qv_fake_plugin(fake_sound QV_FAKE_SOUND QV_FAKE_INIT_RESULT=true)
qv_fake_plugin(fake_sound_initfails QV_FAKE_SOUND QV_FAKE_INIT_RESULT=false)
qv_fake_plugin(fake_music QV_FAKE_MUSIC QV_FAKE_INIT_RESULT=true)
qv_fake_plugin(fake_music_initfails QV_FAKE_MUSIC QV_FAKE_INIT_RESULT=false)
qv_fake_plugin(fake_no_interface QV_FAKE_NO_INTERFACE)
qv_fake_plugin(fake_null_interface QV_FAKE_NULL_INTERFACE)
