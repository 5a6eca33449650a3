# Application frame: plug-in libraries for the loading tests, built from the shared fakes in
# the tests folder, each with its own copy of the engine and only its plug-in exports visible.
# The fakes stay in the test program too, so they are added after the recipe claimed its source.
set(QV_FAKE_SUPPORT_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/support/FakeRenderer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/FakeFont.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/FakeInput.cpp)

function(qv_fake_plugin name)
  qv_add_test_module(${name} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/plugins/FakePlugin.cpp LIBS qv_app)
  target_sources(${name} PRIVATE ${QV_FAKE_SUPPORT_SOURCES})
  target_compile_definitions(${name} PRIVATE ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  add_dependencies(qvtests ${name})
endfunction()

qv_fake_plugin(fake_renderer QV_FAKE_RENDERER QV_FAKE_INIT_RESULT=true)
qv_fake_plugin(fake_renderer_initfails QV_FAKE_RENDERER QV_FAKE_INIT_RESULT=false)
qv_fake_plugin(fake_renderer_late_static QV_FAKE_RENDERER QV_FAKE_INIT_RESULT=true QV_FAKE_LATE_STATIC)
qv_fake_plugin(fake_input QV_FAKE_INPUT QV_FAKE_INIT_RESULT=true)
qv_fake_plugin(fake_input_initfails QV_FAKE_INPUT QV_FAKE_INIT_RESULT=false)
qv_fake_plugin(fake_sound QV_FAKE_SOUND QV_FAKE_INIT_RESULT=true)
qv_fake_plugin(fake_sound_initfails QV_FAKE_SOUND QV_FAKE_INIT_RESULT=false)
qv_fake_plugin(fake_music QV_FAKE_MUSIC QV_FAKE_INIT_RESULT=true)
qv_fake_plugin(fake_music_initfails QV_FAKE_MUSIC QV_FAKE_INIT_RESULT=false)
# Libraries that are no plug-in (they name no kind), and input plug-ins without an interface.
qv_fake_plugin(fake_no_interface QV_FAKE_NO_INTERFACE)
qv_fake_plugin(fake_null_interface QV_FAKE_NULL_INTERFACE)
qv_fake_plugin(fake_input_no_interface QV_FAKE_NO_INTERFACE QV_FAKE_KIND="input")
qv_fake_plugin(fake_input_null_interface QV_FAKE_NULL_INTERFACE QV_FAKE_KIND="input")
