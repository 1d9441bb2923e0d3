# Two layouts, chosen when the build folder is first configured:
#
# user (the default: the prefix is the player's own ~/.local)
#   <prefix>/lib/plokka/plokka                         the program
#   <prefix>/bin/plokka -> ../lib/plokka/plokka         the command on PATH
#   <prefix>/lib/plokka/plokka-midi-render             renders MIDI music for the cache
#   The program keeps plkconfig.ini and Highscore.dat beside its real executable, in the
#   player's own lib/plokka.
#
# system (-DPLOKKA_INSTALL_LAYOUT=system or any prefix given on the command line; the prefix is
# /usr/local unless one is given; debian/rules builds the Debian package with it, into /usr)
#   <prefix>/games/plokka                              the program
#   <prefix>/libexec/plokka/plokka-midi-render         renders MIDI music for the cache
#   Its folder is not the player's, so the program keeps the two files in the player's
#   ~/.config/plokka and ~/.local/share/plokka.
#
# Both install, below <prefix>/share:
#   applications/<id>.desktop                        the menu entry
#   icons/hicolor/<n>x<n>/apps/<id>.png
#   metainfo/<id>.metainfo.xml                       what software centres show
#   man/man6/plokka.6.gz

include(GNUInstallDirs)

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME}
   AND NOT PLOKKA_INSTALL_LAYOUT STREQUAL "system")
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
endif()
# A build folder configured before the layouts existed has the same prefix, and keeps its layout.
if(DEFINED ENV{HOME} AND CMAKE_INSTALL_PREFIX STREQUAL "$ENV{HOME}/.local")
  set(plokka_default_layout user)
else()
  set(plokka_default_layout system)
endif()
set(PLOKKA_INSTALL_LAYOUT ${plokka_default_layout} CACHE STRING
  "user: the program in lib/plokka with a link in bin; system: the program in games/")
set_property(CACHE PLOKKA_INSTALL_LAYOUT PROPERTY STRINGS user system)
# Debian keeps games in /usr/games; GNUInstallDirs has no folder of its own for them.
set(PLOKKA_INSTALL_GAMESDIR games CACHE PATH "Where the system layout puts the program")

# The folders the install writes into, below the prefix unless absolute, each named once.
set(PLOKKA_ICON_SIZES 16 32 48 64 128 256 512)
set(plokka_applications_dir share/applications)
set(plokka_metainfo_dir ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
set(plokka_man_dir ${CMAKE_INSTALL_MANDIR}/man6)
set(plokka_icon_dirs "")
foreach(size IN LISTS PLOKKA_ICON_SIZES)
  set(plokka_icon_dir_${size} ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND plokka_icon_dirs ${plokka_icon_dir_${size}})
endforeach()
if(PLOKKA_INSTALL_LAYOUT STREQUAL "user")
  set(plokka_program_dir lib/plokka)
  set(plokka_renderer_dir lib/plokka)
  set(plokka_link_dir bin)
elseif(PLOKKA_INSTALL_LAYOUT STREQUAL "system")
  set(plokka_program_dir ${PLOKKA_INSTALL_GAMESDIR})
  set(plokka_renderer_dir ${CMAKE_INSTALL_LIBEXECDIR}/plokka)
  set(plokka_link_dir "")
else()
  message(FATAL_ERROR "PLOKKA_INSTALL_LAYOUT is ${PLOKKA_INSTALL_LAYOUT}: user or system")
endif()
set(plokka_install_folders ${plokka_applications_dir} ${plokka_metainfo_dir} ${plokka_man_dir}
  ${plokka_icon_dirs} ${plokka_program_dir} ${plokka_renderer_dir} ${plokka_link_dir})
list(REMOVE_DUPLICATES plokka_install_folders)

# Runs before anything is installed. /usr holds what the system's packages install, Plokka's
# own package among them: files copied there by hand would be taken for the package's, and
# their uninstall would remove the package's. A staging folder (DESTDIR) is free to use it.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "" AND CMAKE_INSTALL_PREFIX MATCHES "^/usr/*$")
    message(FATAL_ERROR "Not installing into /usr: the system's packages own it, Plokka's "
      "Debian package among them. Install under /usr/local (the system layout's default "
      "prefix) or build the Debian package.")
  endif()
]])
set(plokka_folder_record "${CMAKE_BINARY_DIR}/install_folders.txt")
# The uninstall removes the folders an install made once they are empty, and only those: a
# folder that was there before (such as /usr/local/games) stays.
install(CODE "
  set(PLOKKA_INSTALL_FOLDERS \"${plokka_install_folders}\")
  set(PLOKKA_FOLDER_RECORD \"${plokka_folder_record}\")
  include(\"${PROJECT_SOURCE_DIR}/packaging/RecordInstallFolders.cmake\")
")

install(TARGETS plokka RUNTIME DESTINATION ${plokka_program_dir})
install(TARGETS plokka-midi-render RUNTIME DESTINATION ${plokka_renderer_dir})
if(PLOKKA_INSTALL_LAYOUT STREQUAL "user")
  set(plokka_renderer_from_program plokka-midi-render)
  # The link is relative, so the installed tree still works when moved or installed through
  # DESTDIR. It is made in the build tree and installed as a link, which puts it in the
  # manifest.
  set(plokka_link "${CMAKE_BINARY_DIR}/packaging/bin/plokka")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/packaging/bin")
  file(CREATE_LINK ../lib/plokka/plokka "${plokka_link}" SYMBOLIC)
  install(FILES "${plokka_link}" DESTINATION ${plokka_link_dir})
  set(plokka_command ${plokka_link_dir}/plokka)
else()
  set(plokka_command ${plokka_program_dir}/plokka)
  cmake_path(ABSOLUTE_PATH plokka_program_dir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
    OUTPUT_VARIABLE plokka_program_full)
  cmake_path(ABSOLUTE_PATH plokka_renderer_dir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
    OUTPUT_VARIABLE plokka_renderer_full)
  file(RELATIVE_PATH plokka_renderer_from_program "${plokka_program_full}"
    "${plokka_renderer_full}/plokka-midi-render")
endif()

# The program finds its MIDI renderer beside itself (the build folder, the user layout), or else
# at this path relative to its own folder, which holds wherever the installed tree is moved or
# unpacked (DESTDIR, an extracted package).
target_compile_definitions(plokka_app_logic PRIVATE
  PLOKKA_RENDERER_FROM_PROGRAM="${plokka_renderer_from_program}")

# The entry names the command by its absolute path, known only when the install runs.
install(CODE "
  set(PLOKKA_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/packaging/plokka.desktop.in\")
  set(PLOKKA_DESKTOP_WORK \"${CMAKE_BINARY_DIR}/packaging\")
  set(PLOKKA_DESKTOP_COMMAND \"${plokka_command}\")
  set(PLOKKA_DESKTOP_FOLDER \"${plokka_applications_dir}\")
  set(PLOKKA_APP_ID \"${PLOKKA_APP_ID}\")
  include(\"${PROJECT_SOURCE_DIR}/packaging/InstallDesktopEntry.cmake\")
")

configure_file(packaging/plokka.metainfo.xml.in
  "${CMAKE_BINARY_DIR}/packaging/${PLOKKA_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${PLOKKA_APP_ID}.metainfo.xml"
  DESTINATION ${plokka_metainfo_dir})

# plokka_compressed_file(<template in packaging/> <target>): configures the template into the
# build tree and compresses it as Debian's policy asks for manuals and changelogs (man and zless
# read them either way). Sets <target>_file to the compressed file.
function(plokka_compressed_file template target)
  string(REGEX REPLACE "\\.in$" "" name "${template}")
  set(plain "${CMAKE_BINARY_DIR}/packaging/${name}")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/${template}" "${plain}" @ONLY)
  add_custom_command(
    OUTPUT "${plain}.gz"
    COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" "${plain}" "${plain}.gz"
    DEPENDS "${plain}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${plain}.gz")
  set(${target}_file "${plain}.gz" PARENT_SCOPE)
endfunction()

plokka_compressed_file(plokka.6.in plokka_man_page)
install(FILES "${plokka_man_page_file}" DESTINATION ${plokka_man_dir})

# The icons are the title window's own, drawn by the program's code at build time.
add_executable(plokka_icon_tool packaging/IconTool.cpp)
target_link_libraries(plokka_icon_tool PRIVATE plokka_platform_qt)
set(plokka_icon_theme "${CMAKE_BINARY_DIR}/packaging/icons/hicolor")
set(plokka_icons "")
foreach(size IN LISTS PLOKKA_ICON_SIZES)
  list(APPEND plokka_icons "${plokka_icon_theme}/${size}x${size}/apps/${PLOKKA_APP_ID}.png")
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
          $<TARGET_FILE:plokka_icon_tool> "${plokka_icon_theme}" ${PLOKKA_APP_ID} ${PLOKKA_ICON_SIZES}
  DEPENDS plokka_icon_tool
  COMMENT "Drawing the program icon"
  VERBATIM)
add_custom_target(plokka_icons ALL DEPENDS ${plokka_icons})
foreach(size IN LISTS PLOKKA_ICON_SIZES)
  install(FILES "${plokka_icon_theme}/${size}x${size}/apps/${PLOKKA_APP_ID}.png"
          DESTINATION ${plokka_icon_dir_${size}})
endforeach()

if(PLOKKA_INSTALL_LAYOUT STREQUAL "user")
  install(CODE "
    message(STATUS \"Plokka keeps plkconfig.ini and Highscore.dat in \${CMAKE_INSTALL_PREFIX}/${plokka_program_dir} where the player can write it, or else in ~/.config/plokka and ~/.local/share/plokka.\")
  ")
endif()

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DPLOKKA_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DPLOKKA_FOLDER_RECORD=${plokka_folder_record} -P ${PROJECT_SOURCE_DIR}/packaging/Uninstall.cmake
  COMMENT "Removing what the last install from this build folder put in place"
  VERBATIM)
