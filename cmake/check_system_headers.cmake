# cmake -DROOT=<source dir> -P check_system_headers.cmake
# The operating system and the libraries under the backends are reached through
# platform/ only. Fails when
# - a source file outside platform/ includes an operating-system header (unistd.h,
#   fcntl.h, sys/..., dirent.h, pwd.h, grp.h, signal.h, pthread.h, spawn.h, poll.h,
#   dlfcn.h, termios.h, sched.h, semaphore.h, netdb.h, netinet/..., arpa/...) or a
#   backend's library (emscripten, X11, curl); tests/support/ may, to make the conditions
#   the tests check (pipes, other users), and the SDL layer's tests may use X;
# - a file outside platform/sdl/ includes SDL (only the SDL layer's tests and the probe
#   that proves the include path private may);
# - the game itself (app/, world/, gfx/, input/, sound/, recording/) includes a threading,
#   signal or file-system header of the standard library (<thread>, <mutex>,
#   <condition_variable>, <future>, <atomic>, <csignal>, <filesystem>, <fstream>) or uses
#   the C library's files or environment (fopen, fwrite, FILE, getenv, setenv, system ...);
#   printing to stdout and stderr is theirs;
# - anything but the tests writes the environment (setenv, unsetenv, putenv, SDL_setenv):
#   another thread may be reading it, and SDL takes hints instead.
cmake_policy(SET CMP0009 NEW)
file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/*.c ${ROOT}/*.cc ${ROOT}/*.cpp ${ROOT}/*.h ${ROOT}/*.hpp)
set(os "unistd\\.h|fcntl\\.h|sys/[^>]*|dirent\\.h|pwd\\.h|grp\\.h|signal\\.h|pthread\\.h|spawn\\.h")
string(APPEND os "|poll\\.h|dlfcn\\.h|termios\\.h|sched\\.h|semaphore\\.h|netdb\\.h|netinet/[^>]*")
string(APPEND os "|arpa/[^>]*|emscripten[^>]*|X11/[^>]*|curl/[^>]*")
set(sdl "SDL[^>]*|SDL2/[^>]*")
set(std "thread|mutex|shared_mutex|condition_variable|future|atomic|csignal|filesystem|fstream")
set(calls "(^|[^_a-zA-Z0-9:]|std::)(fopen|freopen|fdopen|tmpfile|fread|fwrite|fclose|getenv")
string(APPEND calls "|setenv|unsetenv|putenv|system|popen)[ \t]*\\(")
string(APPEND calls "|std::FILE|(^|[^_a-zA-Z0-9])FILE[ \t]*\\*|std::[io]?fstream|std::thread|std::mutex")
set(envwrites "(^|[^_a-zA-Z0-9:]|::)(setenv|unsetenv|putenv|SDL_setenv)[ \t]*\\(")
set(offenders "")
foreach(source ${sources})
  if(source MATCHES "^build[^/]*/" OR source MATCHES "(^|/)(CMakeFiles|_deps|node_modules)/" OR
     source MATCHES "^\\.")
    continue()
  endif()
  set(checks "")
  if(NOT source MATCHES "^(platform|tests/support)/" AND
     NOT (source MATCHES "^tests/platform/sdl/" ))
    list(APPEND checks "^[ \t]*#[ \t]*include[ \t]*<(${os})>")
  elseif(source MATCHES "^tests/platform/sdl/")
    list(APPEND checks "^[ \t]*#[ \t]*include[ \t]*<(unistd\\.h|fcntl\\.h|sys/[^>]*|dirent\\.h|pwd\\.h)>")
  endif()
  if(NOT source MATCHES "^(platform/sdl|tests/platform/sdl|cmake/sdl_probe)/")
    list(APPEND checks "^[ \t]*#[ \t]*include[ \t]*<(${sdl})>")
  endif()
  if(source MATCHES "^(app|world|gfx|input|sound|recording)/")
    list(APPEND checks "^[ \t]*#[ \t]*include[ \t]*<(${std})>")
    list(APPEND checks "^[^/]*(${calls})")
  endif()
  if(NOT source MATCHES "^tests/")
    list(APPEND checks "^[^/]*${envwrites}")
  endif()
  foreach(check ${checks})
    file(STRINGS ${ROOT}/${source} lines REGEX "${check}")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      list(APPEND offenders "${source}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offenders)
  string(REPLACE ";" "\n  " text "${offenders}")
  message(FATAL_ERROR "the operating system or a backend's library outside platform/ (put "
                      "the call behind a platform/ header), or a write to the environment "
                      "(tell SDL by a hint):\n  ${text}")
endif()
