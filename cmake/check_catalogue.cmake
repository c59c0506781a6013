# The translation catalogues agree with the code: every text the code marks (Text,
# TextMark) has a translation in po/de.po, and res/de.mo is what msgfmt makes of it.
# scripts/catalogues brings them up to date.
execute_process(COMMAND "${XGETTEXT}" --from-code=UTF-8 --language=C++ --keyword=Text
                        --keyword=TextMark --no-location --package-name=vokra
                        -o "${WORK}/vokra.pot" ${SOURCES}
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext failed: ${err}")
endif()
execute_process(COMMAND "${MSGCMP}" "${SOURCE_DIR}/po/de.po" "${WORK}/vokra.pot"
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "po/de.po lacks texts of the code (run scripts/catalogues):\n${err}")
endif()
execute_process(COMMAND "${MSGFMT}" --check -o "${WORK}/de.mo" "${SOURCE_DIR}/po/de.po"
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "msgfmt refuses po/de.po: ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/de.mo" "${SOURCE_DIR}/res/de.mo"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "res/de.mo is not what msgfmt makes of po/de.po (run scripts/catalogues)")
endif()
