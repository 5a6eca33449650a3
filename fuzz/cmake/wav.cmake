# The WAV reader lives with the sound plug-in's core.
target_sources(fuzz_wav PRIVATE ${CMAKE_SOURCE_DIR}/plugins/dx8sound/core/WavFile.cpp
  ${CMAKE_SOURCE_DIR}/plugins/dx8sound/core/SoundMixer.cpp)
target_include_directories(fuzz_wav PRIVATE ${CMAKE_SOURCE_DIR}/plugins)
