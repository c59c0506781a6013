# Fails when `vokra --help` lists an option that the manual page does not describe.
execute_process(COMMAND "${GAME}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vokra --help exited with ${status}")
endif()
string(REGEX MATCHALL "(^|[ \t\n,(])--[a-z][a-z0-9-]*" found "${help}")
if(NOT found)
  message(FATAL_ERROR "vokra --help lists no option:\n${help}")
endif()

file(READ "${MAN_PAGE}" page)
# In roff a minus is written \-; the reader sees a plain one.
string(REPLACE "\\-" "-" page "${page}")
set(missing "")
foreach(match ${found})
  string(REGEX REPLACE "^[ \t\n,(]" "" option "${match}")
  # The option as a whole word: --frame-ms must not pass for --frame.
  if(NOT page MATCHES "(^|[^a-z0-9-])${option}([^a-z0-9-]|$)")
    list(APPEND missing ${option})
  endif()
endforeach()
list(REMOVE_DUPLICATES missing)
if(missing)
  message(FATAL_ERROR "options listed by vokra --help but not described in ${MAN_PAGE}: ${missing}\n"
                      "Describe them under OPTIONS there.")
endif()
