# cmake -DROOT=<source dir> -DOBJECTS=<vokra_core's object dir> [-DCOUNT=ON] -P check_globals.cmake
# The game keeps its state in one Game object that the entry point owns, so that a test,
# a replay or a second game in one process starts from a fresh one. Fails when the game
# itself (app/, world/, gfx/, input/, sound/, recording/) has
# - a line declaring an `extern` variable, or
# - a variable in writable memory at namespace scope or as a function's static, as the
#   compiler laid it out (.data, .bss and their thread-local kin in the object files;
#   constants, tables and vtables sit in read-only sections and pass).
# With COUNT=ON it lists them with their totals (platform/ too, for the record) and passes.
#
# The few that stay, each with its reason (`file: name` as listed):
set(allowed
  # The language of the words on screen is the process's, like the C library's locale:
  # chosen once by the entry point before the first frame, and the catalogue decoded
  # from the executable once, then only read.
  "app/text.cpp: \\(anonymous namespace\\)::chosen "
  "app/text.cpp: \\(anonymous namespace\\)::GermanCatalogue\\(\\)::de ")
cmake_policy(SET CMP0009 NEW)
cmake_policy(SET CMP0007 NEW)
set(game "app|world|gfx|input|sound|recording")

# Declarations: `extern` followed by anything but a function or a linkage block.
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/*.cpp ${ROOT}/*.h)
set(externs "")
foreach(source ${sources})
  if(NOT source MATCHES "^(${game})/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*extern[ \t]")
  string(REPLACE "\\;" "," lines "${lines}") # a line's own semicolons
  foreach(line ${lines})
    string(REGEX REPLACE "//.*$" "" code "${line}") # a comment may hold anything
    if(code MATCHES "extern[ \t]+\"C" OR code MATCHES "\\(")
      continue()
    endif()
    string(STRIP "${line}" line)
    list(APPEND externs "${source}: ${line}")
  endforeach()
endforeach()

# Definitions, from the objects: every data symbol in a writable section. One objdump
# reads them all; each object's table follows a line naming it.
file(GLOB_RECURSE objects RELATIVE ${OBJECTS} ${OBJECTS}/*.o)
list(SORT objects)
set(variables "")
set(platformVariables "")
find_program(OBJDUMP NAMES objdump llvm-objdump REQUIRED)
execute_process(COMMAND ${OBJDUMP} -t -C ${objects} WORKING_DIRECTORY ${OBJECTS}
                OUTPUT_VARIABLE table ERROR_VARIABLE complaint RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read every object of ${OBJECTS}:\n${complaint}")
endif()
# CMake's lists split on semicolons and keep brackets together: neither may remain.
string(REPLACE ";" "," table "${table}")
string(REPLACE "[" "<" table "${table}")
string(REPLACE "]" ">" table "${table}")
string(REPLACE "\\" "/" table "${table}")
string(REPLACE "\n" ";" rows "${table}")
set(source "")
foreach(row ${rows})
  if(row MATCHES "^(.*)\\.o: +file format ")
    set(source "${CMAKE_MATCH_1}")
    if(NOT EXISTS ${ROOT}/${source})
      set(source "") # left behind by a source that is gone
    endif()
    continue()
  endif()
  if(source STREQUAL "")
    continue()
  endif()
  # value, flags (O: an object), section, size, name
  if(NOT row MATCHES "^[0-9a-f]+ ([ a-zA-Z]+) O (\\.(data|bss|tdata|tbss)[^ \t]*)[ \t]+[0-9a-f]+[ \t]+(.*)$")
    continue()
  endif()
  set(flags "${CMAKE_MATCH_1}")
  set(section "${CMAKE_MATCH_2}")
  set(name "${CMAKE_MATCH_4}")
  if(section MATCHES "^\\.data\\.rel\\.ro" OR
     name MATCHES "^(vtable for|typeinfo for|typeinfo name for|guard variable for|construction vtable)" OR
     name MATCHES "^(__|\\.L|\\.hidden|DW\\.ref)")
    continue()
  endif()
  string(REPLACE "(anonymous namespace)::" "" bare "${name}")
  if(bare MATCHES "\\)::")
    set(name "${name} (static in a function)")
  elseif(flags MATCHES "g")
    set(name "${name} (external)")
  else()
    set(name "${name} (file scope)")
  endif()
  set(entry "${source}: ${name}")
  foreach(allow ${allowed})
    if(entry MATCHES "^${allow}")
      set(entry "${entry} - allowed")
    endif()
  endforeach()
  if(source MATCHES "^(${game})/")
    list(APPEND variables "${entry}")
  elseif(source MATCHES "^platform/")
    list(APPEND platformVariables "${source}: ${name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES variables)
list(REMOVE_DUPLICATES platformVariables)

list(LENGTH externs externCount)
list(LENGTH variables variableCount)
list(LENGTH platformVariables platformCount)
if(COUNT)
  foreach(line ${externs})
    message("extern     ${line}")
  endforeach()
  foreach(line ${variables})
    message("variable   ${line}")
  endforeach()
  foreach(line ${platformVariables})
    message("platform   ${line}")
  endforeach()
  foreach(kind external "file scope" "static in a function")
    set(n 0)
    foreach(line ${variables})
      if(line MATCHES "\\(${kind}\\)( - allowed)?$")
        math(EXPR n "${n} + 1")
      endif()
    endforeach()
    string(APPEND kinds " ${n} ${kind},")
  endforeach()
  string(REGEX REPLACE ",$" "" kinds "${kinds}")
  message("extern variable declarations in the game: ${externCount}")
  message("mutable variables in the game's objects: ${variableCount} (${kinds} )")
  message("mutable variables in platform/'s objects: ${platformCount}")
  return()
endif()
set(offenders ${externs})
foreach(line ${variables})
  if(NOT line MATCHES " - allowed$")
    list(APPEND offenders "${line}")
  endif()
endforeach()
if(offenders)
  string(REPLACE ";" "\n  " text "${offenders}")
  message(FATAL_ERROR "state outside the Game object (make it a member of Game, of what it "
                      "owns, or a constant):\n  ${text}")
endif()
