# Removes what the last install from this build folder put in place, as its manifest lists it:
# files and links; then the folders the installs made, as the folder record lists them, once
# they are empty, never a folder that still holds anything. So the
# player's plkconfig.ini and Highscore.dat, which no install wrote, stay where they are with
# the folders that hold them, and a folder that was there before the install stays too.
#   cmake -DPLOKKA_MANIFEST=<build>/install_manifest.txt
#         -DPLOKKA_FOLDER_RECORD=<build>/install_folders.txt -P Uninstall.cmake
# The manifest lists paths without DESTDIR; an install into a staging folder is undone with the
# same DESTDIR set.

if(NOT EXISTS "${PLOKKA_MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${PLOKKA_MANIFEST} does not exist. "
                      "It is written by cmake --install from this build folder.")
endif()

file(STRINGS "${PLOKKA_MANIFEST}" installed)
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
endforeach()

# A folder that still holds something stays in the record, so that a later uninstall removes it
# once it is empty.
set(record "${PLOKKA_FOLDER_RECORD}")
set(kept "")
if(EXISTS "${record}")
  file(STRINGS "${record}" made)
  # Deepest first: a folder's contents sort after it.
  list(SORT made ORDER DESCENDING)
  foreach(recorded IN LISTS made)
    set(folder "$ENV{DESTDIR}${recorded}")
    if(IS_SYMLINK "${folder}" OR NOT IS_DIRECTORY "${folder}")
      continue()
    endif()
    # rmdir removes a folder only when it is empty, which is exactly the rule here.
    execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      message(STATUS "Keeping ${folder}: it still holds files no install wrote")
      list(APPEND kept "${recorded}")
    else()
      message(STATUS "Removed empty folder: ${folder}")
    endif()
  endforeach()
endif()
if(kept)
  list(JOIN kept "\n" lines)
  file(WRITE "${record}" "${lines}\n")
else()
  file(REMOVE "${record}")
endif()
