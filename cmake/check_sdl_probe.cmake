# cmake -DBUILD=<build dir> -P check_sdl_probe.cmake
# Builds cmake/sdl_probe/includes_sdl.cpp, which includes <SDL.h> from outside
# platform/sdl/ with what linking the SDL layer gives, and passes only when that fails
# because SDL's header is not found.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target vokra_sdl_probe
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "a file outside platform/sdl/ included SDL and compiled: SDL's include "
                      "path leaks out of the SDL layer")
endif()
if(NOT "${out}${err}" MATCHES "SDL\\.h")
  message(FATAL_ERROR "the SDL probe failed for another reason than SDL.h:\n${out}${err}")
endif()
