# The Debian package, made by `cpack -G DEB` in a Release build folder configured with
# -DCMAKE_INSTALL_PREFIX=/usr (the system layout): the program in /usr/games, the rest below
# /usr/share. tests/package builds, checks and runs it.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plokka)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle game")
set(CPACK_PACKAGE_DESCRIPTION "\
Pieces of seven kinds, each made of four squares, fall into a well of 10
columns and 21 rows. Steer them with the arrow keys, turn them with two
rotate keys of your choice and fill whole rows to clear them. Every ten rows
raise the level and the pieces fall faster. The fifteen best results are
kept in a high-score list.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PLOKKA_WEB_ADDRESS}")
set(PLOKKA_PACKAGE_MAINTAINER "The Plokka developers <${PLOKKA_CONTACT}>" CACHE STRING
  "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${PLOKKA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps finds the libraries the program and the MIDI renderer link (Qt; FluidSynth for
# the renderer). SDL2 and SDL2_mixer are opened only at run time, so it cannot see them: they
# are named here. The soundfont is what the MIDI music is played with; Qt's Wayland plugin lets
# the windows run on a Wayland desktop without XWayland.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libsdl2-mixer-2.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont, fonts-liberation, qt6-wayland")

# Debian's policy asks every package for a copyright file, and a changelog.
if(PLOKKA_INSTALL_LAYOUT STREQUAL "system")
  set(plokka_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/plokka)
  install(FILES packaging/copyright DESTINATION ${plokka_doc})
  plokka_compressed_file(changelog.in plokka_changelog)
  install(FILES "${plokka_changelog_file}" DESTINATION ${plokka_doc})
endif()

include(CPack)
