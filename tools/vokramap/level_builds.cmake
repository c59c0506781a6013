# Rebuilds the shipped data file from its text in a scratch directory and compares the
# two byte for byte; the text must be the canonical form the tool writes back, and the
# level must pass the tool's check.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Runs a command and stops with `message` unless it exits 0.
function(run_or_fail message)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${message} (${rc})")
  endif()
endfunction()

run_or_fail("vokramap build ${TEXT} failed" "${TOOL}" build "${TEXT}" "${WORK}/SFeld.dat")
run_or_fail("${SHIPPED} is not what ${TEXT} builds: run vokramap build ${TEXT} ${SHIPPED}"
            "${CMAKE_COMMAND}" -E compare_files "${WORK}/SFeld.dat" "${SHIPPED}")
run_or_fail("vokramap dump ${SHIPPED} failed" "${TOOL}" dump "${SHIPPED}" "${WORK}/level.txt")
run_or_fail("${TEXT} is not in the tool's canonical form (compare with ${WORK}/level.txt)"
            "${CMAKE_COMMAND}" -E compare_files "${WORK}/level.txt" "${TEXT}")
run_or_fail("vokramap check ${SHIPPED} found faults" "${TOOL}" check "${SHIPPED}")
