# Removes what the last install from this build folder put in place, as its manifest lists it:
# files and links, never a folder that still holds anything. The game's own folder (lib/plokka)
# is removed only when empty, so the player's plkconfig.ini and Highscore.dat, which no install
# wrote, stay where they are.
#   cmake -DPLOKKA_MANIFEST=<build>/install_manifest.txt -P Uninstall.cmake
# The manifest lists paths without DESTDIR; an install into a staging folder is undone with the
# same DESTDIR set.

if(NOT EXISTS "${PLOKKA_MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${PLOKKA_MANIFEST} does not exist. "
                      "It is written by cmake --install from this build folder.")
endif()

file(STRINGS "${PLOKKA_MANIFEST}" installed)
set(game_folders "")
foreach(path IN LISTS installed)
  set(path "$ENV{DESTDIR}${path}")
  # EXISTS follows links, so a link whose target has already gone is found by IS_SYMLINK.
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
      message(STATUS "Skipping a folder in the manifest: ${path}")
      continue()
    endif()
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
    if(IS_SYMLINK "${path}" OR EXISTS "${path}")
      message(FATAL_ERROR "Cannot remove ${path}")
    endif()
  else()
    message(STATUS "Already gone: ${path}")
  endif()
  get_filename_component(folder "${path}" DIRECTORY)
  if(folder MATCHES "/lib/plokka$")
    list(APPEND game_folders "${folder}")
  endif()
endforeach()

list(REMOVE_DUPLICATES game_folders)
foreach(folder IN LISTS game_folders)
  if(NOT IS_DIRECTORY "${folder}")
    continue()
  endif()
  # rmdir removes a folder only when it is empty, which is exactly the rule here.
  execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(STATUS "Keeping ${folder}: it still holds files no install wrote (the player's)")
  else()
    message(STATUS "Removed empty folder: ${folder}")
  endif()
endforeach()
