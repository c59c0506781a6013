# vokra_install_into(PREFIX): a fresh `cmake --install` of the build tree into PREFIX.
function(vokra_install_into prefix)
  if(EXISTS "${prefix}")
    # A previous run may have left it read-only.
    execute_process(COMMAND chmod -R u+w "${prefix}")
    file(REMOVE_RECURSE "${prefix}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                          --config "${CONFIG}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
  endif()
endfunction()
