# Regenerates every asset into a scratch folder and compares it byte for byte with
# the committed file in res/: a change to the generator must come with its output.
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
execute_process(COMMAND "${GENERATOR}" --font "${FONT}" "${OUT_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gen_assets failed with ${status}")
endif()
set(mismatches "")
foreach(name tilesheet.bmp gameover.bmp sidebar.bmp backdrop.bmp icon.bmp eat.wav music.wav
             icons/vokra-16.png icons/vokra-32.png icons/vokra-48.png icons/vokra-64.png
             icons/vokra-128.png icons/vokra-192.png icons/vokra-256.png
             icons/vokra-512.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT_DIR}/${name}" "${RES_DIR}/${name}"
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    list(APPEND mismatches ${name})
  endif()
endforeach()
if(mismatches)
  message(FATAL_ERROR "regenerated assets differ from res/: ${mismatches}")
endif()
