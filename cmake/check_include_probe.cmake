# cmake -DSOURCE=<source dir> -P check_include_probe.cmake
# Runs the include check (check_game_includes.cmake) on cmake/include_probe/, a tree
# whose rules draw and play, and passes only when the check refuses each include
# against the arrows and names the circle they make.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${SOURCE}/cmake/include_probe
  -P ${SOURCE}/cmake/check_game_includes.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "the include check passed a tree whose rules include the drawing")
endif()
set(expected "world/draws.h: gfx/sprite.h" "world/draws.h: sound/sound_clip.h"
  "world/draws.h: platform/video.h" "app/picks.h: platform/sdl/input_sdl.h"
  "include cycle between gfx, world" "gfx -> world \\(gfx/reads.h: world/draws.h\\)"
  "world -> gfx \\(world/draws.h: gfx/sprite.h\\)")
foreach(line ${expected})
  if(NOT "${out}${err}" MATCHES "${line}")
    message(FATAL_ERROR "the include check did not report \"${line}\":\n${out}${err}")
  endif()
endforeach()
# What the rules may include passes.
if("${out}${err}" MATCHES "world/draws.h: world/world.h|gfx/reads.h: world/draws.h\n")
  message(FATAL_ERROR "the include check refused an include along the arrows:\n${out}${err}")
endif()
