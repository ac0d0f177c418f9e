# The browser build (emcmake, see scripts/web.sh): the engine and the game from the
# same sources as the desktop, the web backend in place of SDL, and two programs:
#   veltrane.js/.wasm        the page's game (its packs: web/make-site.mjs);
#   veltrane_runner.js/.wasm  the headless runner for Node, on the real file system.
# The pack itself is built natively (tools/assetgen), laid out for the page by
# scripts/web-pack.sh and handed in as VELTRANE_WEB_ASSETS (its game/ folder is what the
# runner parity reads).
set(VELTRANE_WEB_ASSETS "" CACHE PATH "The page's asset pack (build-web/pack, scripts/web-pack.sh)")
if(NOT IS_DIRECTORY "${VELTRANE_WEB_ASSETS}")
  message(FATAL_ERROR "VELTRANE_WEB_ASSETS must name the page's asset pack (build-web/pack)")
endif()

# Exceptions are off by default in emscripten: a catch would never run. The
# WebAssembly's own exceptions, not emscripten's JavaScript ones: those send every call
# that may throw through JavaScript and back, which made the start twice as slow.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# On a phone's link the page waits for the wasm's bytes far longer than for its code to
# run: optimised for size, across files at the link (after the build type's -O3, so
# these win). FreeType is built the same way (scripts/web-freetype.sh).
add_compile_options(-Oz -flto)
add_link_options(-Oz -flto)

add_subdirectory(engine)

include(cmake/GameLibrary.cmake)

# The browser backend: the engine's alone, like the desktop's SDL2 backend.
set(web_library "${CMAKE_CURRENT_SOURCE_DIR}/engine/src/web")
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS engine/src/web/*.cpp)
file(GLOB WEB_LIBRARIES CONFIGURE_DEPENDS engine/src/web/library_*.js)
add_library(veltrane_web STATIC ${WEB_SOURCES})
target_include_directories(veltrane_web PRIVATE engine/src/web)
target_link_libraries(veltrane_web PUBLIC veltrane_engine)
add_dependencies(veltrane_web veltrane_include_direction)

# The bridge's page side, on the bridge's interface and the page.
file(GLOB WEB_BRIDGE_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
add_library(veltrane_web_bridge STATIC ${WEB_BRIDGE_SOURCES})
target_link_libraries(veltrane_web_bridge PUBLIC veltrane_platform PRIVATE veltrane_web)
veltrane_expose(veltrane_web_bridge platform/web)

# The page's game. The page brings the pack in (web/make-site.mjs lays out its packs):
# the first before main() runs, the rest while the game runs.
add_executable(veltrane app/web/PageMain.cpp)
target_link_libraries(veltrane PRIVATE veltrane_game veltrane_web veltrane_web_bridge)
set(page_link_options
  # emmalloc: a quarter of dlmalloc's code; the game allocates little once a scene is built.
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINITIAL_MEMORY=33554432 -sMALLOC=emmalloc
  "-sEXPORTED_FUNCTIONS=_main,_vt_dump,_vt_settings,_vt_first_frame_drawn,_vt_back,_vt_interrupt,_vt_redraw_whole"
  "-sEXPORTED_RUNTIME_METHODS=UTF8ToString,FS,addRunDependency,removeRunDependency")
foreach(library IN LISTS WEB_LIBRARIES)
  # SHELL: keeps each flag with its file (CMake would merge the repeated flag).
  list(APPEND page_link_options "SHELL:--js-library ${library}")
endforeach()
target_link_options(veltrane PRIVATE ${page_link_options})
set_property(TARGET veltrane APPEND PROPERTY LINK_DEPENDS ${WEB_LIBRARIES})

# The runner under Node: real files (NODERAWFS), synchronous start so that
# `node veltrane_runner.js` needs no flags.
add_executable(veltrane_runner app/web/RunnerMain.cpp)
target_link_libraries(veltrane_runner PRIVATE veltrane_game)
target_link_options(veltrane_runner PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0
  "--pre-js" "${web_library}/runner_environment.js")
set_property(TARGET veltrane_runner APPEND PROPERTY LINK_DEPENDS "${web_library}/runner_environment.js")
