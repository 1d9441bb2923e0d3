# Installs Plokka for one player, like a desktop program:
#   <prefix>/lib/plokka/plokka                         the program
#   <prefix>/bin/plokka -> ../lib/plokka/plokka         the command on PATH
#   <prefix>/share/applications/plokka.desktop          the menu entry
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/plokka.png
# The program keeps plkconfig.ini and Highscore.dat beside its real executable, so
# <prefix>/lib/plokka must be writable by the player: the prefix defaults to the player's own
# ~/.local rather than a system folder.

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
endif()

install(TARGETS plokka RUNTIME DESTINATION lib/plokka)
install(TARGETS plokka-midi-render RUNTIME DESTINATION lib/plokka)

# The link is relative, so the installed tree still works when moved or installed through
# DESTDIR. It is made in the build tree and installed as a link, which puts it in the manifest.
set(plokka_link "${CMAKE_BINARY_DIR}/packaging/bin/plokka")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/packaging/bin")
file(CREATE_LINK ../lib/plokka/plokka "${plokka_link}" SYMBOLIC)
install(FILES "${plokka_link}" DESTINATION bin)

# The entry names the link by its absolute path, known only when the install runs.
install(CODE "
  set(PLOKKA_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/packaging/plokka.desktop.in\")
  set(PLOKKA_DESKTOP_WORK \"${CMAKE_BINARY_DIR}/packaging\")
  include(\"${PROJECT_SOURCE_DIR}/packaging/InstallDesktopEntry.cmake\")
")

# The icons are the title window's own, drawn by the program's code at build time.
set(PLOKKA_ICON_SIZES 16 32 48 64 128 256)
add_executable(plokka_icon_tool packaging/IconTool.cpp)
target_link_libraries(plokka_icon_tool PRIVATE plokka_platform_qt)
set(plokka_icon_theme "${CMAKE_BINARY_DIR}/packaging/icons/hicolor")
set(plokka_icons "")
foreach(size IN LISTS PLOKKA_ICON_SIZES)
  list(APPEND plokka_icons "${plokka_icon_theme}/${size}x${size}/apps/plokka.png")
endforeach()
# Leak checking is off for this build step: a report about the toolkit would fail the build.
# Qt wants a private runtime folder and warns on every run without one.
set(plokka_icon_runtime "${CMAKE_BINARY_DIR}/packaging/runtime")
file(MAKE_DIRECTORY "${plokka_icon_runtime}")
file(CHMOD "${plokka_icon_runtime}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
add_custom_command(
  OUTPUT ${plokka_icons}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          XDG_RUNTIME_DIR=${plokka_icon_runtime}
          $<TARGET_FILE:plokka_icon_tool> "${plokka_icon_theme}" ${PLOKKA_ICON_SIZES}
  DEPENDS plokka_icon_tool
  COMMENT "Drawing the program icon"
  VERBATIM)
add_custom_target(plokka_icons ALL DEPENDS ${plokka_icons})
foreach(size IN LISTS PLOKKA_ICON_SIZES)
  install(FILES "${plokka_icon_theme}/${size}x${size}/apps/plokka.png"
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

install(CODE "
  message(STATUS \"Plokka keeps plkconfig.ini and Highscore.dat in \${CMAKE_INSTALL_PREFIX}/lib/plokka, which the player must be able to write.\")
")

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DPLOKKA_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/packaging/Uninstall.cmake
  COMMENT "Removing what the last install from this build folder put in place"
  VERBATIM)
