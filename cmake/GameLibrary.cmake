# The game: one library per folder, the same for the desktop and the browser; each adds
# its own entry point and backend. The folders depend one way only:
#   engine  <-  game  <-  screens, level  <-  app
#   engine  <-  platform  <-  screens, level, app
# A folder library sees another only through an include folder of its own in the build
# tree, which holds just a link to what may be included from there
# (build/include/<folder>/<folder>, or build/include/platform-Bridge.hpp/platform/Bridge.hpp
# for the bridge's interface alone), so a game file can reach what its library links
# and nothing else: neither a folder it must not use nor engine/src. A quoted include is
# looked for beside the including file first, which no include folder can stop, so
# cmake/IncludeDirection.cmake reads every include of the tree as a build step that every
# library of ours waits for: a "../" climb fails the build too.

# Adds the include folder that makes `#include "<path>"` work for `target` and what
# links it; `path` (from the source root) is a folder or a single header.
function(veltrane_expose target path)
  string(REPLACE "/" "-" view "${path}")
  set(root "${CMAKE_BINARY_DIR}/include/${view}")
  cmake_path(GET path PARENT_PATH parent)
  file(MAKE_DIRECTORY "${root}/${parent}")
  if(NOT IS_SYMLINK "${root}/${path}")
    file(REMOVE_RECURSE "${root}/${path}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${path}" "${root}/${path}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# The library of a game folder; `view` is what the folder lets others include (the
# whole folder unless named).
function(veltrane_game_folder target folder)
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  set(view ${ARGN})
  if(NOT view)
    set(view ${folder})
  endif()
  veltrane_expose(${target} ${view})
  add_dependencies(${target} veltrane_include_direction)
endfunction()


# What every screen shares: game-wide state, the screen base, the screen ids.
veltrane_game_folder(veltrane_shared game)
target_link_libraries(veltrane_shared PUBLIC veltrane_engine)

# The advertising and sharing bridge's interface alone (its sides, platform/jni and
# platform/web, are built with their backend and seen only by what links them).
veltrane_game_folder(veltrane_platform platform platform/Bridge.hpp)
target_link_libraries(veltrane_platform PUBLIC veltrane_engine)

veltrane_game_folder(veltrane_screens screens)
target_link_libraries(veltrane_screens PUBLIC veltrane_shared veltrane_platform)

veltrane_game_folder(veltrane_level level)
target_link_libraries(veltrane_level PUBLIC veltrane_shared veltrane_platform)

# The composition root: the screen table, the application object, the back key.
veltrane_game_folder(veltrane_app app)
target_link_libraries(veltrane_app PUBLIC veltrane_screens veltrane_level veltrane_shared veltrane_platform)
target_compile_definitions(veltrane_app PUBLIC VELTRANE_VERSION="${PROJECT_VERSION}")

# The whole game, for the programs, tools and tests outside the game's folders.
add_library(veltrane_game INTERFACE)
target_link_libraries(veltrane_game INTERFACE veltrane_app)

if(VELTRANE_TESTS AND NOT EMSCRIPTEN)
  add_test(NAME include_direction
           COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/IncludeDirection.cmake)
  # The check itself, on a tree with fifteen planted back-includes and two clean files.
  add_test(NAME include_direction_catches_planted
           COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/tests/include-direction
                   -P ${PROJECT_SOURCE_DIR}/cmake/IncludeDirection.cmake)
  # Every planted one reported, then the failure (the output, not the status, decides).
  set_tests_properties(include_direction_catches_planted PROPERTIES
    PASS_REGULAR_EXPRESSION "include direction: 15 includes run back \\(25 read\\)\nCMake Error")

  # What the include folders stop by themselves: a one-line file including HEADER,
  # compiled with the include path of TARGET, finds it or does not.
  # target|header|found or refused
  set(include_path_cases
    "veltrane_screens|platform/jni/BridgeChoice.hpp|refused"
    "veltrane_level|platform/web/WebSide.hpp|refused"
    "veltrane_screens|engine/src/store/AtomicFile.hpp|refused"
    "veltrane_screens|store/AtomicFile.hpp|refused"
    "veltrane_screens|level/Phase.hpp|refused"
    "veltrane_level|app/Screens.hpp|refused"
    "veltrane_shared|screens/MainScreen.hpp|refused"
    "veltrane_platform|game/Globals.hpp|refused"
    "veltrane_engine|game/Globals.hpp|refused"
    "veltrane_sdl|game/Globals.hpp|refused"
    "veltrane_sdl|core/RegularFile.hpp|refused"
    "veltrane_screens|platform/Bridge.hpp|found"
    "veltrane_level|game/Screen.hpp|found"
    "veltrane_app|level/Phase.hpp|found")
  foreach(case IN LISTS include_path_cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 target)
    list(GET fields 1 header)
    list(GET fields 2 outcome)
    string(MAKE_C_IDENTIFIER "${header}" id)
    set(source "${CMAKE_BINARY_DIR}/include-path/${target}-${id}.cpp")
    file(WRITE "${source}" "#include \"${header}\"\n")
    set(name include_path_${target}_${outcome}_${id})
    add_test(NAME ${name}
             COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                     "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>" "${source}"
             COMMAND_EXPAND_LISTS)
    if(outcome STREQUAL "refused")
      # Not found, rather than failing for some other reason.
      set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${header}'?: No such file|${header}' file not found")
    endif()
  endforeach()
endif()
