# Rebuilds the shipped data file from its text in a scratch directory and compares the
# two byte for byte; the text must be the canonical form the tool writes back, and the
# level must pass the tool's check.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

execute_process(COMMAND "${TOOL}" build "${TEXT}" "${WORK}/SFeld.dat" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vokramap build ${TEXT} failed (${rc})")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/SFeld.dat" "${SHIPPED}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SHIPPED} is not what ${TEXT} builds: run vokramap build ${TEXT} ${SHIPPED}")
endif()

execute_process(COMMAND "${TOOL}" dump "${SHIPPED}" "${WORK}/level.txt" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vokramap dump ${SHIPPED} failed (${rc})")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/level.txt" "${TEXT}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TEXT} is not in the tool's canonical form (compare with ${WORK}/level.txt)")
endif()

execute_process(COMMAND "${TOOL}" check "${SHIPPED}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vokramap check ${SHIPPED} found faults (${rc})")
endif()
