# The Debian package, made by CPack from the install rules (scripts/package builds it
# with the prefix /usr and the executables in /usr/games). There is no debian/ folder:
# everything the package says about itself is here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vokra)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Vokra developers")
set(CPACK_PACKAGE_CONTACT "The Vokra developers <developers@vokra.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade maze game: eat the pellets, flee the ghosts")
# The synopsis line comes from the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A yellow eater runs through a wrapping maze of 200 by 200 tiles, eats
pellets and is hunted by forty ghosts. The best hundred scores are kept
in a highscore table for each player.
.
The package also holds vokramap, the tool that builds, checks and draws
the game's levels.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VOKRA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps sees only the libraries the executables link. The game loads the sound
# mixer and the HTTP client when it first plays a sound or reaches a board (by the
# sonames in platform/sdl/audio_sdl.cpp and platform/curl/board_link_curl.cpp), so they
# are named here: 2.0.2 brought Mix_OpenAudioDevice, 7.85 CURLOPT_PROTOCOLS_STR.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.0.2), libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/package_strip.cmake")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
include(CPack)
