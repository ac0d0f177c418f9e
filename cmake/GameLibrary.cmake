# The game: app, platform, screens and level, on the engine. The same library for the
# desktop and the browser; each adds its own entry point and backend.
file(GLOB GAME_SOURCES CONFIGURE_DEPENDS app/*.cpp platform/*.cpp screens/*.cpp level/*.cpp)
list(FILTER GAME_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(veltrane_game STATIC ${GAME_SOURCES})
target_include_directories(veltrane_game PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(veltrane_game PUBLIC veltrane_engine)
target_compile_definitions(veltrane_game PUBLIC VELTRANE_VERSION="${PROJECT_VERSION}")
