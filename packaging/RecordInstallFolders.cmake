# Runs at the start of the install, before any file is written. Adds to PLOKKA_FOLDER_RECORD
# every folder the install is about to make: each of PLOKKA_INSTALL_FOLDERS (below the prefix
# unless absolute) and the folders above it, up to the staging folder (DESTDIR) or /, that do
# not exist yet. Paths are recorded without DESTDIR, as the install manifest lists files, and
# Uninstall.cmake removes them again once they are empty.

set(made "")
if(EXISTS "${PLOKKA_FOLDER_RECORD}")
  file(STRINGS "${PLOKKA_FOLDER_RECORD}" made)
endif()
foreach(folder IN LISTS PLOKKA_INSTALL_FOLDERS)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  cmake_path(NORMAL_PATH folder)
  string(REGEX REPLACE "(.)/$" "\\1" folder "${folder}")
  while(NOT folder STREQUAL "/" AND NOT EXISTS "$ENV{DESTDIR}${folder}")
    list(APPEND made "${folder}")
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" lines)
if(made)
  file(WRITE "${PLOKKA_FOLDER_RECORD}" "${lines}\n")
endif()
