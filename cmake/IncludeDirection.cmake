# Reads every #include of the project's C++ folders under ROOT and fails on one that runs
# against the direction of the layers:
#   engine/include     the engine's public headers only
#   engine/src/sdl,web the engine's public headers (a backend sees no engine insides)
#   engine/src, tests  the engine's public headers and its insides ("<part>/X.hpp")
#   game               the engine's public headers and game/
#   platform           the engine's public headers and platform/
#   screens            the engine's public headers, game/, platform/Bridge.hpp and screens/
#   level              the engine's public headers, game/, platform/Bridge.hpp and level/
#   app                any of the game's folders and app/ (the composition root)
#   tools              the engine's public headers, the game's folders and tools/
#   tests, bench       all of the above (tests/include-direction, the planted tree, is skipped)
#   fuzz               the engine's public headers only
# Nothing includes engine/src/ by its path or climbs with "..". A name without a folder
# is a header beside the including file or in a folder its target adds. Headers of the
# system and of libraries are not looked at.
#
#   cmake -DROOT=<tree> [-DQUIET=ON] -P cmake/IncludeDirection.cmake
# prints one line per include that runs back, then "include direction: N includes run
# back" (with QUIET only when N is not 0), and exits with an error when N is not 0.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "ROOT must name the tree to check")
endif()

set(project_folders app game screens level platform engine tools tests bench fuzz)
set(engine_parts core backend scene input store assets runner)
set(game_folders "game/" "platform/" "screens/" "level/" "app/")
set(engine_inside "")
foreach(part IN LISTS engine_parts)
  list(APPEND engine_inside "${part}/")
endforeach()

# Rules by folder, the most specific first: a file takes the first that holds it.
set(rules engine/include engine/src/sdl engine/src/web engine/src engine/tests
          game platform screens level app tools tests bench fuzz)
set(allowed_engine/include "engine/")
set(allowed_engine/src/sdl "engine/")
set(allowed_engine/src/web "engine/")
set(allowed_engine/src "engine/" ${engine_inside})
set(allowed_engine/tests "engine/" ${engine_inside})
set(allowed_game "engine/" "game/")
set(allowed_platform "engine/" "platform/")
set(allowed_screens "engine/" "game/" "platform/Bridge.hpp" "screens/")
set(allowed_level "engine/" "game/" "platform/Bridge.hpp" "level/")
set(allowed_app "engine/" ${game_folders})
set(allowed_tools "engine/" ${game_folders} "tools/")
set(allowed_tests "engine/" ${engine_inside} ${game_folders} "tools/" "tests/")
set(allowed_bench ${allowed_tests} "bench/")
set(allowed_fuzz "engine/")

# Every source once, under the first rule that holds it.
set(claimed "")
foreach(rule IN LISTS rules)
  file(GLOB_RECURSE found "${ROOT}/${rule}/*.cpp" "${ROOT}/${rule}/*.hpp")
  list(FILTER found EXCLUDE REGEX "^${ROOT}/tests/include-direction/")
  set(sources_${rule} "")
  foreach(source IN LISTS found)
    if(NOT source IN_LIST claimed)
      list(APPEND sources_${rule} "${source}")
      list(APPEND claimed "${source}")
    endif()
  endforeach()
endforeach()

set(back 0)
set(seen 0)
foreach(rule IN LISTS rules)
  foreach(source IN LISTS sources_${rule})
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
        if(NOT first IN_LIST project_folders AND NOT first IN_LIST engine_parts AND NOT first STREQUAL "..")
          continue() # <gtest/gtest.h>, <SDL2/SDL.h>
        endif()
      endif()
      math(EXPR seen "${seen} + 1")
      set(ok FALSE)
      if(slash EQUAL -1)
        set(ok TRUE) # beside the including file, or in a folder its target adds
      else()
        foreach(prefix IN LISTS allowed_${rule})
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
        message("${shown}: includes ${name}, which ${rule}/ must not use")
        math(EXPR back "${back} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(NOT QUIET OR NOT back EQUAL 0)
  message("include direction: ${back} includes run back (${seen} read)")
endif()
if(NOT back EQUAL 0)
  message(FATAL_ERROR "the project's folders include against their direction")
endif()
