# Recipes for every target of the tree: plug-ins, tools, the game, test programs and test
# modules. Each takes SOURCES and LIBS; LIBS may name engine areas (qv_core, qv_text, ...,
# or qv_engine for all of them) and any other library. An engine area pulls in the areas its
# code needs, so a module lists only what it uses itself.
#
# Where things go:
#   program folder (QV_PROGRAM_DIR): the game, plug-ins, the platform library, tool outputs
#   tests folder (QV_TEST_DIR): test programs and test modules
#   tools folder (QV_TOOL_DIR): tools the build runs
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/QvTestSuites.cmake)

set(QV_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bin)
set(QV_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
set(QV_TOOL_DIR ${CMAKE_BINARY_DIR}/tools)
set(QV_PLUGIN_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/plugin-exports.map)

# Every module finds the platform library and its neighbours relative to itself, so the
# program folder can be copied elsewhere and still run.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# qv_add_object_part(<target> [ENGINE] NEEDS <targets...>): registers an object library whose
# objects go into each final target that links it, with the object libraries its code needs.
# ENGINE parts are the engine's areas, the ones qv_engine stands for.
function(qv_add_object_part target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "ENGINE" "" "NEEDS")
  set_property(GLOBAL APPEND PROPERTY QV_OBJECT_PARTS ${target})
  if(ARG_ENGINE)
    set_property(GLOBAL APPEND PROPERTY QV_ENGINE_AREAS ${target})
  endif()
  set_property(GLOBAL PROPERTY QV_PART_NEEDS_${target} ${ARG_NEEDS})
endfunction()

# The object parts `libs` stand for, with everything they need, in a stable order; other
# libraries go to `out_others` as they are.
function(_qv_expand_libs out_areas out_others)
  get_property(engine_areas GLOBAL PROPERTY QV_ENGINE_AREAS)
  get_property(all_areas GLOBAL PROPERTY QV_OBJECT_PARTS)
  set(pending "")
  set(others "")
  foreach(lib IN LISTS ARGN)
    if(lib STREQUAL "qv_engine")
      list(APPEND pending ${engine_areas})
    elseif(lib IN_LIST all_areas)
      list(APPEND pending ${lib})
    else()
      list(APPEND others ${lib})
    endif()
  endforeach()
  set(found "")
  while(pending)
    list(POP_FRONT pending area)
    if(NOT area IN_LIST found)
      list(APPEND found ${area})
      get_property(needs GLOBAL PROPERTY QV_PART_NEEDS_${area})
      list(APPEND pending ${needs})
    endif()
  endwhile()
  set(ordered "")
  foreach(area IN LISTS all_areas)
    if(area IN_LIST found)
      list(APPEND ordered ${area})
    endif()
  endforeach()
  set(${out_areas} ${ordered} PARENT_SCOPE)
  set(${out_others} ${others} PARENT_SCOPE)
endfunction()

# qv_target_link(<target> <libs...>): links libs privately, object parts with the parts they
# need (each part's objects once).
function(qv_target_link target)
  _qv_expand_libs(areas others ${ARGN})
  target_link_libraries(${target} PRIVATE ${areas} ${others})
endfunction()

function(_qv_parse prefix)
  cmake_parse_arguments(PARSE_ARGV 1 ${prefix} "" "EXPORTS" "SOURCES;LIBS")
  if(NOT ${prefix}_SOURCES)
    message(FATAL_ERROR "SOURCES missing")
  endif()
  foreach(key SOURCES LIBS EXPORTS)
    set(${prefix}_${key} ${${prefix}_${key}} PARENT_SCOPE)
  endforeach()
endfunction()

# A loadable module with hidden visibility that exports only what its version script lists.
function(_qv_add_module name sources libs exports output_dir)
  _qv_claim_test_sources(${name} ${sources})
  add_library(${name} MODULE ${sources})
  # Every module runs in a process of the platform library and marks its exports with QV_EXPORT.
  qv_target_link(${name} ${libs} qvplatform)
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${output_dir}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${exports})
  target_link_options(${name} PRIVATE -Wl,--version-script=${exports})
  # clang leaves the sanitizer runtime out of shared objects (the fuzz program brings it), so
  # only other builds can insist that a module resolves every symbol itself.
  if(NOT QV_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# qv_add_plugin(<name> SOURCES ... [LIBS ...]): <name>.so in the program folder, loaded by
# LoadLibraryA("<name>.dll"); only GetPluginKind and GetInterface are exported, and it has its
# own engine.
function(qv_add_plugin name)
  _qv_parse(ARG ${ARGN})
  _qv_add_module(${name} "${ARG_SOURCES}" "${ARG_LIBS}" ${QV_PLUGIN_EXPORTS} ${QV_PROGRAM_DIR})
  set_property(GLOBAL APPEND PROPERTY QV_PROGRAM_PARTS ${name})
endfunction()

# qv_add_test_module(<name> SOURCES ... [LIBS ...] [EXPORTS <version script>]): a module that
# tests load, in the tests folder. Exports GetPluginKind and GetInterface unless given its own
# version script.
function(qv_add_test_module name)
  _qv_parse(ARG ${ARGN})
  if(NOT ARG_EXPORTS)
    set(ARG_EXPORTS ${QV_PLUGIN_EXPORTS})
  endif()
  _qv_add_module(${name} "${ARG_SOURCES}" "${ARG_LIBS}" ${ARG_EXPORTS} ${QV_TEST_DIR})
endfunction()

# The test program qvtests takes every source under tests/; a helper program or module made
# there takes its own sources out of it.
function(_qv_claim_test_sources name)
  if(TARGET qvtests AND NOT name STREQUAL "qvtests")
    set(claimed "")
    foreach(file IN LISTS ARGN)
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE file)
      list(APPEND claimed ${file})
    endforeach()
    get_target_property(sources qvtests SOURCES)
    list(REMOVE_ITEM sources ${claimed})
    set_property(TARGET qvtests PROPERTY SOURCES ${sources})
  endif()
endfunction()

# qv_add_test_program(<name> SOURCES ... [LIBS ...]): an executable in the tests folder. It
# finds the platform library in the program folder, or beside itself once copied there.
function(qv_add_test_program name)
  _qv_parse(ARG ${ARGN})
  _qv_claim_test_sources(${name} ${ARG_SOURCES})
  add_executable(${name} ${ARG_SOURCES})
  qv_target_link(${name} ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QV_TEST_DIR} BUILD_RPATH "$ORIGIN")
  target_compile_definitions(${name} PRIVATE QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QV_PROGRAM_DIR="${QV_PROGRAM_DIR}" QV_TEST_DIR="${QV_TEST_DIR}")
endfunction()

# qv_add_tool(<name> SOURCES ... [LIBS ...]): an executable the build runs to make files; it
# lives in the tools folder, not in the program folder.
function(qv_add_tool name)
  _qv_parse(ARG ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  qv_target_link(${name} ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QV_TOOL_DIR})
endfunction()

# qv_tool_output(<target name> TOOL <tool> OUTPUTS <files...> [ARGS ...] [DEPENDS ...]
#                [WORKING_DIRECTORY dir])
# Runs a tool at build time to make files; relative OUTPUTS are in the program folder. The
# target <target name> stands for the files and is part of the program (scripts/play builds it).
function(qv_tool_output target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "TOOL;WORKING_DIRECTORY" "OUTPUTS;ARGS;DEPENDS")
  if(NOT ARG_TOOL OR NOT ARG_OUTPUTS)
    message(FATAL_ERROR "qv_tool_output(${target}): TOOL and OUTPUTS are needed")
  endif()
  set(outputs "")
  foreach(file IN LISTS ARG_OUTPUTS)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${QV_PROGRAM_DIR} NORMALIZE OUTPUT_VARIABLE file)
    list(APPEND outputs ${file})
  endforeach()
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${QV_PROGRAM_DIR})
  endif()
  add_custom_command(OUTPUT ${outputs}
    COMMAND $<TARGET_FILE:${ARG_TOOL}> ${ARG_ARGS}
    DEPENDS ${ARG_TOOL} ${ARG_DEPENDS}
    WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY}
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outputs})
  set_property(GLOBAL APPEND PROPERTY QV_PROGRAM_PARTS ${target})
endfunction()

# qv_add_game_library(<name> SOURCES ... [LIBS ...]): the game's code as an object library, so
# its self-registering objects (game states) survive linking into the executable and tests.
# Targets that link it through LIBS get the engine areas it names too.
function(qv_add_game_library name)
  _qv_parse(ARG ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  _qv_expand_libs(areas others ${ARG_LIBS})
  # Between object libraries a link carries usage requirements only: the final target links
  # each part's objects once.
  target_link_libraries(${name} PUBLIC qv_engine_headers ${areas} ${others})
  qv_add_object_part(${name} NEEDS ${areas})
endfunction()

# qv_add_game_executable(<name> SOURCES ... LIBS ...): the program in the program folder.
function(qv_add_game_executable name)
  _qv_parse(ARG ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  qv_target_link(${name} ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QV_PROGRAM_DIR})
  set_property(GLOBAL APPEND PROPERTY QV_PROGRAM_PARTS ${name})
endfunction()
