# The game: one library per folder, the same for the desktop and the browser; each adds
# its own entry point and backend. The folders depend one way only:
#   engine  <-  game  <-  screens, level  <-  app
#   engine  <-  platform  <-  screens, level, app
# A folder library sees another only through an include folder of its own in the build
# tree, which holds just a link to that folder (build/include/<folder>/<folder>), so a
# game file can reach what its library links and nothing else: neither a folder it must
# not use nor engine/src. tests/scripts/include_direction.py checks the same rule on
# the sources themselves (a ctest).

# Adds the include folder that makes `#include "<folder>/..."` work for `target` alone.
function(veltrane_folder_include target folder)
  set(root "${CMAKE_BINARY_DIR}/include/${folder}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT IS_SYMLINK "${root}/${folder}")
    file(REMOVE_RECURSE "${root}/${folder}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

function(veltrane_game_folder target folder)
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  veltrane_folder_include(${target} ${folder})
endfunction()

# What every screen shares: game-wide state, the screen base, the screen ids.
veltrane_game_folder(veltrane_shared game)
target_link_libraries(veltrane_shared PUBLIC veltrane_engine)

# The advertising and sharing bridge's interface (its sides are built with their backend).
veltrane_game_folder(veltrane_platform platform)
target_link_libraries(veltrane_platform PUBLIC veltrane_engine)

veltrane_game_folder(veltrane_screens screens)
target_link_libraries(veltrane_screens PUBLIC veltrane_shared veltrane_platform)

veltrane_game_folder(veltrane_level level)
target_link_libraries(veltrane_level PUBLIC veltrane_shared veltrane_platform)

# The composition root: the screen table, the application object, the back key.
veltrane_game_folder(veltrane_app app)
target_link_libraries(veltrane_app PUBLIC veltrane_screens veltrane_level veltrane_shared veltrane_platform)
target_compile_definitions(veltrane_app PUBLIC VELTRANE_VERSION="${PROJECT_VERSION}")

# game::makeScreen(ScreenId) is declared in game/ and defined by the table in app/: the
# link (only the link, no include path) runs back to it.
target_link_libraries(veltrane_shared INTERFACE "$<LINK_ONLY:veltrane_app>")

# The whole game, for the programs, tools and tests outside the game's folders.
add_library(veltrane_game INTERFACE)
target_link_libraries(veltrane_game INTERFACE veltrane_app)

if(VELTRANE_TESTS AND NOT EMSCRIPTEN)
  add_test(NAME include_direction
           COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/IncludeDirection.cmake)
  # The check itself, on a tree with seven planted back-includes and one clean file.
  add_test(NAME include_direction_catches_planted
           COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/tests/include-direction
                   -P ${PROJECT_SOURCE_DIR}/cmake/IncludeDirection.cmake)
  # Every planted one reported, then the failure (the output, not the status, decides).
  set_tests_properties(include_direction_catches_planted PROPERTIES
    PASS_REGULAR_EXPRESSION "include direction: 7 includes run back \\(13 read\\)\nCMake Error")
endif()
