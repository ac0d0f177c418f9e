# Reads every #include in the game's folders under ROOT and fails on one that runs
# against the direction of the folders:
#   game      the engine's public headers and game/
#   platform  the engine's public headers and platform/
#   screens   the engine's public headers, game/, platform/Bridge.hpp and screens/
#   level     the engine's public headers, game/, platform/Bridge.hpp and level/
#   app       any of the above and app/ (the composition root)
# Nothing includes engine/src/ or climbs with "..". A name without a folder is a header
# beside the including file. Headers of the system and of libraries are not looked at.
#
#   cmake -DROOT=<tree> -P cmake/IncludeDirection.cmake
# prints one line per include that runs back, then "include direction: N includes run
# back", and exits with an error when N is not 0.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "ROOT must name the tree to check")
endif()

set(project_folders app game screens level platform engine tools tests)
set(engine_public "engine/")
set(allowed_game "${engine_public}" "game/")
set(allowed_platform "${engine_public}" "platform/")
set(allowed_screens "${engine_public}" "game/" "platform/Bridge.hpp" "screens/")
set(allowed_level "${engine_public}" "game/" "platform/Bridge.hpp" "level/")
set(allowed_app "${engine_public}" "game/" "platform/" "screens/" "level/" "app/")

set(back 0)
set(seen 0)
foreach(folder IN ITEMS game platform screens level app)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.hpp")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH shown "${ROOT}" "${source}")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" name "${line}")
      string(FIND "${name}" "/" slash)
      if(slash EQUAL -1 AND line MATCHES "<")
        continue() # <vector>, <jni.h>
      endif()
      if(slash GREATER -1)
        string(SUBSTRING "${name}" 0 ${slash} first)
        if(NOT first IN_LIST project_folders AND NOT first STREQUAL "..")
          continue() # <gtest/gtest.h>, <SDL2/SDL.h>
        endif()
      endif()
      math(EXPR seen "${seen} + 1")
      set(ok FALSE)
      if(slash EQUAL -1)
        set(ok TRUE) # beside the including file
      else()
        foreach(prefix IN LISTS allowed_${folder})
          string(FIND "${name}" "${prefix}" at)
          if(at EQUAL 0)
            set(ok TRUE)
          endif()
        endforeach()
      endif()
      if(name MATCHES "^engine/src/" OR name MATCHES "(^|/)\\.\\.(/|$)")
        set(ok FALSE)
      endif()
      if(NOT ok)
        message("${shown}: includes ${name}, which ${folder}/ must not use")
        math(EXPR back "${back} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

message("include direction: ${back} includes run back (${seen} read)")
if(NOT back EQUAL 0)
  message(FATAL_ERROR "the game's folders include against their direction")
endif()
