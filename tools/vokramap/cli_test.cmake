# The tool's command line: bad text gives exit 2 and "FILE:LINE: error:", a faulty level
# gives exit 1 from check, a sound one exit 0, and a data file dumps back to its text.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(expect_run code pattern)
  execute_process(COMMAND "${TOOL}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL code)
    message(FATAL_ERROR "vokramap ${ARGN}: exit ${rc}, expected ${code}\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "vokramap ${ARGN}: output does not match '${pattern}':\n${out}${err}")
  endif()
endfunction()

set(head "vokramap 1\nsize 41 2\nlegend\n. 660\n# 900 4x1\nend\nmap\n")
set(floor ".........................................")
set(walls "#########################################")
file(WRITE "${WORK}/bad.txt" "${head}${floor}\n${floor}Q\nend\nhighscores default\n")
string(SUBSTRING "${floor}" 1 40 short)
set(short "#${short}")
file(WRITE "${WORK}/faulty.txt" "${head}${short}\n${walls}\nend\nhighscores default\n")
file(WRITE "${WORK}/good.txt" "${head}${floor}\n${floor}\nend\nhighscores default\n")
file(WRITE "${WORK}/noheader.txt" "size 1 1\n")

expect_run(2 "bad.txt:9: error: row 1 has 42 characters, expected 41" build "${WORK}/bad.txt" "${WORK}/bad.dat")
expect_run(2 "noheader.txt:1: error: missing header" build "${WORK}/noheader.txt" "${WORK}/x.dat")
expect_run(2 "cannot read" check "${WORK}/absent.txt")
expect_run(2 "usage" frobnicate)
expect_run(0 "  1\\.      10000  \"Unbekannt\".*100\\.        100  \"Unbekannt\"" scores "${WORK}/good.txt")
expect_run(0 "" build "${WORK}/faulty.txt" "${WORK}/faulty.dat")
expect_run(1 "error: map has 40 floor tiles; the player and 40 ghosts need at least 41.*FAULTY" check "${WORK}/faulty.dat")
expect_run(0 "good.txt: ok: 41 x 2, 82 floor tiles, 82 pellets, 1 connected area" check "${WORK}/good.txt")
expect_run(0 "" build "${WORK}/good.txt" "${WORK}/good.dat")
expect_run(0 "" dump "${WORK}/good.dat" "${WORK}/good2.txt")
expect_run(0 "" build "${WORK}/good2.txt" "${WORK}/good2.dat")
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/good.dat" "${WORK}/good2.dat"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dump and build again changed the data file")
endif()
expect_run(0 "" render "${WORK}/good.dat" "${WORK}/good.png" --scale 2)
file(READ "${WORK}/good.png" png LIMIT 8 HEX)
if(NOT png STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "render did not write a PNG")
endif()

# An output that is one of the inputs, however it is named, is refused before the level is
# touched.
file(COPY_FILE "${WORK}/good.dat" "${WORK}/keep.dat")
file(CREATE_LINK "${WORK}/keep.dat" "${WORK}/keep-link.txt" SYMBOLIC)
file(CREATE_LINK "${WORK}/keep.dat" "${WORK}/keep-hard.txt")
file(CREATE_LINK "${WORK}/keep.dat" "${WORK}/keep-link.png" SYMBOLIC)
file(COPY_FILE "${WORK}/good.txt" "${WORK}/keep.txt")
foreach(run "dump;${WORK}/keep.dat;${WORK}/keep.dat"
            "dump;${WORK}/keep.dat;${WORK}/keep-link.txt"
            "dump;${WORK}/keep.dat;${WORK}/keep-hard.txt"
            "dump;${WORK}/keep.dat;${WORK}/../vokramap_cli/keep.dat"
            "build;${WORK}/keep.txt;${WORK}/keep.txt"
            "render;${WORK}/keep.dat;${WORK}/keep-link.png")
  expect_run(2 "refusing to write over it" ${run})
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/keep.dat" "${WORK}/good.dat"
                RESULT_VARIABLE rc_dat)
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/keep.txt" "${WORK}/good.txt"
                RESULT_VARIABLE rc_txt)
if(NOT rc_dat EQUAL 0 OR NOT rc_txt EQUAL 0)
  message(FATAL_ERROR "an output aimed at an input changed it")
endif()
