# The include direction (cmake/IncludeDirection.cmake) as a step of the build: every
# library of ours waits for it (add_dependencies), so an include that runs back fails the
# build even where an include folder cannot stop it (a "../" climb is looked for beside
# the including file first). It reads the tree again whenever a source changes; that
# takes well under a second.
file(GLOB_RECURSE include_direction_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/engine/*.hpp
  ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.hpp
  ${PROJECT_SOURCE_DIR}/platform/*.cpp ${PROJECT_SOURCE_DIR}/platform/*.hpp
  ${PROJECT_SOURCE_DIR}/screens/*.cpp ${PROJECT_SOURCE_DIR}/screens/*.hpp
  ${PROJECT_SOURCE_DIR}/level/*.cpp ${PROJECT_SOURCE_DIR}/level/*.hpp
  ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.hpp
  ${PROJECT_SOURCE_DIR}/tools/*.cpp ${PROJECT_SOURCE_DIR}/tools/*.hpp
  ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.hpp
  ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.hpp
  ${PROJECT_SOURCE_DIR}/fuzz/*.cpp ${PROJECT_SOURCE_DIR}/fuzz/*.hpp)
list(FILTER include_direction_sources EXCLUDE REGEX "/tests/include-direction/")
set(include_direction_stamp "${CMAKE_BINARY_DIR}/include-direction.stamp")
add_custom_command(
  OUTPUT "${include_direction_stamp}"
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DQUIET=ON -P ${PROJECT_SOURCE_DIR}/cmake/IncludeDirection.cmake
  COMMAND ${CMAKE_COMMAND} -E touch "${include_direction_stamp}"
  DEPENDS ${include_direction_sources} ${PROJECT_SOURCE_DIR}/cmake/IncludeDirection.cmake
  COMMENT "Reading the direction of every include"
  VERBATIM)
add_custom_target(veltrane_include_direction DEPENDS "${include_direction_stamp}")
