# cmake -DROOT=<source dir> -P check_system_headers.cmake
# Fails when a source file outside platform/ includes a system header (unistd.h, fcntl.h,
# sys/..., dirent.h, pwd.h): the operating system is reached through platform/ only.
# tests/support/ may, to make the conditions the tests check (pipes, other users).
file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/*.c ${ROOT}/*.cc ${ROOT}/*.cpp ${ROOT}/*.h ${ROOT}/*.hpp)
set(offenders "")
foreach(source ${sources})
  if(source MATCHES "^(platform|tests/support)/" OR source MATCHES "^build[^/]*/" OR
     source MATCHES "(^|/)(CMakeFiles|_deps|node_modules)/" OR source MATCHES "^\\.")
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} lines
    REGEX "^[ \t]*#[ \t]*include[ \t]*<(unistd\\.h|fcntl\\.h|sys/[^>]*|dirent\\.h|pwd\\.h)>")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    list(APPEND offenders "${source}: ${line}")
  endforeach()
endforeach()
if(offenders)
  string(REPLACE ";" "\n  " text "${offenders}")
  message(FATAL_ERROR "system headers outside platform/ (put the call behind a platform/ "
                      "header):\n  ${text}")
endif()
