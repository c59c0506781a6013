# Installs the game into a scratch prefix and checks that every file a desktop and a
# distribution expect is there, and clean under desktop-file-validate,
# appstreamcli validate --no-net and man --warnings.
include(${CMAKE_CURRENT_LIST_DIR}/install_into.cmake)
vokra_install_into("${WORK}/prefix")
set(prefix "${WORK}/prefix")

set(expected
  "${BINDIR}/vokra"
  "${BINDIR}/vokramap"
  "${DATADIR}/level/SFeld.dat"
  share/applications/vokra.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/man/man6/vokra.6.gz
  share/man/man6/vokramap.6.gz
  share/doc/vokra/README.md
  share/doc/vokra/LICENSE
  share/doc/vokra/CREDITS)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/vokra.png)
endforeach()
set(absent "")
foreach(file ${expected})
  if(NOT EXISTS "${prefix}/${file}")
    list(APPEND absent ${file})
  endif()
endforeach()
if(absent)
  message(FATAL_ERROR "not installed: ${absent}")
endif()

# Each icon is a PNG of the size its folder names (the IHDR chunk's width and height).
foreach(size 16 32 48 64 128 256)
  set(icon "${prefix}/share/icons/hicolor/${size}x${size}/apps/vokra.png")
  file(READ "${icon}" header LIMIT 24 HEX)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex_size}" 2 -1 digits)
  string(LENGTH "${digits}" length)
  math(EXPR pad "8 - ${length}")
  string(REPEAT "0" ${pad} zeros)
  set(wanted "89504e470d0a1a0a0000000d49484452${zeros}${digits}${zeros}${digits}")
  if(NOT header STREQUAL wanted)
    message(FATAL_ERROR "${icon} is not a ${size} x ${size} PNG (header ${header})")
  endif()
endforeach()

# Each checker must say nothing: warnings count as faults too.
function(vokra_check_clean tool)
  if(NOT tool)
    message(FATAL_ERROR "${ARGV1} is not installed (scripts/deps installs it)")
  endif()
  execute_process(COMMAND ${tool} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    string(JOIN " " command ${tool} ${ARGN})
    message(FATAL_ERROR "${command} (status ${status}):\n${out}${err}")
  endif()
  set(checker_output "${out}" PARENT_SCOPE)
endfunction()

vokra_check_clean("${DESKTOP_FILE_VALIDATE}" "${prefix}/share/applications/vokra.desktop")
if(NOT checker_output STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate:\n${checker_output}")
endif()

vokra_check_clean("${APPSTREAMCLI}" validate --no-net --explain
                  "${prefix}/share/metainfo/${APP_ID}.metainfo.xml")
# appstreamcli reports infos and warnings on stdout and still succeeds.
if(checker_output MATCHES "(^|\n)[EWI]: ")
  message(FATAL_ERROR "appstreamcli validate:\n${checker_output}")
endif()

foreach(page vokra vokramap)
  set(ENV{MANWIDTH} 80)
  vokra_check_clean("${MAN}" --warnings -l "${prefix}/share/man/man6/${page}.6.gz")
endforeach()
