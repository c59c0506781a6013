# Where `cmake --install` puts the game: executables, the shipped level, the desktop
# entry, icons, AppStream metainfo, manual pages and the documents. The paths are
# cache variables so that a distribution can move them (Debian: VOKRA_INSTALL_BINDIR=games).
include(GNUInstallDirs)

set(VOKRA_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
    "Where vokra and vokramap are installed, relative to the prefix ('games' for /usr/games)")
set(VOKRA_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/vokra" CACHE STRING
    "Where the shipped level SFeld.dat is installed, relative to the prefix")
set(VOKRA_APP_ID "org.vokra.Vokra" CACHE STRING "The reverse-DNS id of the AppStream metainfo")
set(VOKRA_HOMEPAGE "https://vokra.org" CACHE STRING
    "The game's web site; the metainfo's screenshot is published under it")

# The game finds the installed level by this path from its own folder, so a relocated
# install tree works as well as the prefix it was built for.
function(vokra_full_install_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
vokra_full_install_path(vokra_full_bindir "${VOKRA_INSTALL_BINDIR}")
vokra_full_install_path(vokra_full_datadir "${VOKRA_INSTALL_DATADIR}")
# The level has a folder of its own: with the prefix ~/.local the data folder is also
# where the per-user table goes, and an install must never write over a player's scores.
file(RELATIVE_PATH VOKRA_LEVEL_FROM_BINDIR "${vokra_full_bindir}" "${vokra_full_datadir}/level/SFeld.dat")
target_compile_definitions(vokra_core PUBLIC VOKRA_INSTALLED_LEVEL="${VOKRA_LEVEL_FROM_BINDIR}")
# The window module likewise (platform/posix/window_module_posix.cpp).
set(VOKRA_INSTALL_MODULEDIR "${CMAKE_INSTALL_LIBDIR}/vokra" CACHE STRING
    "Where the game's window module vokra-sdl.so is installed, relative to the prefix")
vokra_full_install_path(vokra_full_moduledir "${VOKRA_INSTALL_MODULEDIR}")
file(RELATIVE_PATH VOKRA_MODULE_FROM_BINDIR "${vokra_full_bindir}" "${vokra_full_moduledir}/vokra-sdl.so")
target_compile_definitions(vokra_core PRIVATE VOKRA_WINDOW_MODULE_FROM_BINDIR="${VOKRA_MODULE_FROM_BINDIR}")

install(TARGETS vokra vokramap RUNTIME DESTINATION "${VOKRA_INSTALL_BINDIR}")
install(TARGETS vokra_window LIBRARY DESTINATION "${VOKRA_INSTALL_MODULEDIR}")
install(FILES res/SFeld.dat DESTINATION "${VOKRA_INSTALL_DATADIR}/level")

install(FILES packaging/vokra.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size 16 32 48 64 128 256)
  install(FILES res/icons/vokra-${size}.png
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME vokra.png)
endforeach()

configure_file(packaging/vokra.metainfo.xml.in
               "${PROJECT_BINARY_DIR}/packaging/${VOKRA_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/packaging/${VOKRA_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# Manual pages go compressed, as distributions ship them; gzip -n keeps the bytes
# free of names and times.
find_program(VOKRA_GZIP gzip REQUIRED)
set(vokra_man_pages "")
foreach(page vokra.6 vokramap.6)
  add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/man/${page}.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/man"
    COMMAND ${VOKRA_GZIP} -9nc "${PROJECT_SOURCE_DIR}/docs/${page}" > "${PROJECT_BINARY_DIR}/man/${page}.gz"
    DEPENDS "${PROJECT_SOURCE_DIR}/docs/${page}"
    VERBATIM)
  list(APPEND vokra_man_pages "${PROJECT_BINARY_DIR}/man/${page}.gz")
endforeach()
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/packaging/changelog.gz"
  COMMAND ${VOKRA_GZIP} -9nc "${PROJECT_SOURCE_DIR}/packaging/changelog" > "${PROJECT_BINARY_DIR}/packaging/changelog.gz"
  DEPENDS "${PROJECT_SOURCE_DIR}/packaging/changelog"
  VERBATIM)
add_custom_target(vokra_compressed_docs ALL
  DEPENDS ${vokra_man_pages} "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
install(FILES ${vokra_man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

install(FILES README.md LICENSE docs/CREDITS packaging/copyright
              "${PROJECT_BINARY_DIR}/packaging/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
