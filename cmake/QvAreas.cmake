# Which area of the tree may use which. One row an area: the folders it holds and the areas
# its #include lines may reach. The engine's areas (Common/<area>, object libraries qv_<area>)
# are linked with the engine areas their rows name; the test AreaTable.IncludesFollowIt
# (cmake/CheckIncludes.cmake) fails on any #include the table does not allow, naming file and
# line, on a source file in no area, and on an exception nothing needs any more.
#
# The floors, bottom up: the platform (the operating system's stand-in), the engine's base
# (core) and its plain areas, the application frame (app), the GUI, then the plug-ins, the
# game and the tools beside each other. Plug-ins and the game meet only through the engine's
# interfaces (KRenderer, KInput, KSound, ... in Common/app), never through each other's files.
include_guard(GLOBAL)

# qv_area(<name> FOLDERS <folders...> [USES <areas...>])
macro(qv_area name)
  cmake_parse_arguments(_qv_area "" "" "FOLDERS;USES" ${ARGN})
  list(APPEND QV_AREAS ${name})
  set(QV_AREA_${name}_FOLDERS ${_qv_area_FOLDERS})
  set(QV_AREA_${name}_USES ${_qv_area_USES})
endmacro()

# qv_area_exception(<area> FILES <files...> USES <areas...> BECAUSE <reason>): an arrow the
# rows do not allow, for the files named only. Engine areas named here are linked as well.
macro(qv_area_exception area)
  cmake_parse_arguments(_qv_exc "" "BECAUSE" "FILES;USES" ${ARGN})
  if(NOT _qv_exc_BECAUSE)
    message(FATAL_ERROR "qv_area_exception(${area}): give the reason after BECAUSE")
  endif()
  list(LENGTH QV_AREA_EXCEPTIONS _qv_exc_id)
  list(APPEND QV_AREA_EXCEPTIONS ${_qv_exc_id})
  set(QV_AREA_EXCEPTION_${_qv_exc_id}_AREA ${area})
  set(QV_AREA_EXCEPTION_${_qv_exc_id}_FILES ${_qv_exc_FILES})
  set(QV_AREA_EXCEPTION_${_qv_exc_id}_USES ${_qv_exc_USES})
  list(APPEND QV_AREA_${area}_EXCEPTION_USES ${_qv_exc_USES})
endmacro()

set(QV_AREAS "")
set(QV_AREA_EXCEPTIONS "")

# The platform layer knows nothing of the engine; its test hooks are its own.
qv_area(platform    FOLDERS platform/include platform/src USES testhooks)
qv_area(testhooks   FOLDERS platform/testhooks            USES platform)

# The engine.
qv_area(core        FOLDERS Common/core    USES platform)
qv_area(math        FOLDERS Common/math    USES platform core)
qv_area(io          FOLDERS Common/io      USES platform core)
qv_area(text        FOLDERS Common/text    USES platform core io)
qv_area(win         FOLDERS Common/win     USES platform core math io text)
qv_area(Grafik      FOLDERS Common/Grafik  USES platform core math io)
qv_area(app         FOLDERS Common/app     USES platform core math io text win Grafik)
qv_area(gui         FOLDERS Common/gui     USES platform core math text app)

# core is the base every area uses, and also holds two services built on areas above it.
qv_area_exception(core FILES Common/core/LocalRegistry.cpp USES io text win
  BECAUSE "the settings store reads and writes its XML file through io's atomic file and text's XML")
qv_area_exception(core FILES Common/core/Logger.cpp USES io win
  BECAUSE "the logger appends to log.txt in the program folder (win's AppPath) through io's file stream")
qv_area_exception(core FILES Common/core/ComponentEvent.h Common/core/RenderFrameEvent.h USES math
  BECAUSE "the input and frame events carry math's header-only point record")

# Plug-ins: the engine beneath the GUI, and nothing of the game or of each other.
set(QV_PLUGIN_USES platform core math io text win Grafik app)
qv_area(dx8renderer FOLDERS plugins/dx8renderer USES ${QV_PLUGIN_USES})
qv_area(dx8sound    FOLDERS plugins/dx8sound    USES ${QV_PLUGIN_USES})
qv_area(dxinput     FOLDERS plugins/dxinput     USES ${QV_PLUGIN_USES})

# The game: the whole engine, and the plug-ins only through the engine's interfaces.
qv_area(game        FOLDERS game USES platform core math io text win Grafik app gui)

# Build-time tools.
qv_area(toolcommon  FOLDERS tools/common)
qv_area(levelc      FOLDERS tools/levelc   USES toolcommon game platform core math io text win app gui)
qv_area(assetgen    FOLDERS tools/assetgen USES toolcommon platform core math io text Grafik)

# Tests, benchmarks and fuzz targets use whatever they check; only tests see the test hooks.
set(QV_PRODUCT_AREAS platform core math io text win Grafik app gui dx8renderer dx8sound dxinput
  game toolcommon levelc assetgen)
qv_area(tests       FOLDERS tests USES ${QV_PRODUCT_AREAS} testhooks)
qv_area(bench       FOLDERS bench USES ${QV_PRODUCT_AREAS})
qv_area(fuzz        FOLDERS fuzz  USES ${QV_PRODUCT_AREAS})

# Where a quoted #include is looked for after the including file's own folder: the folders
# the build puts on include paths.
set(QV_INCLUDE_ROOTS Common platform/include platform/src platform/testhooks game plugins
  plugins/dx8renderer tools/common tools/levelc tools/assetgen tests)
