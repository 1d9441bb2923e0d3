# Runs during the install, when the final prefix is known (it may differ from the configured
# one: cmake --install --prefix). Fills the desktop entry template with the absolute path of
# the installed command and installs the entry, so it enters the install manifest like any file.
# Expects PLOKKA_DESKTOP_TEMPLATE, PLOKKA_DESKTOP_WORK (a folder in the build tree),
# PLOKKA_DESKTOP_COMMAND (the command's path below the prefix), PLOKKA_DESKTOP_FOLDER (the
# entry's folder below the prefix) and PLOKKA_APP_ID (which names the entry).

set(program "${CMAKE_INSTALL_PREFIX}/${PLOKKA_DESKTOP_COMMAND}")
if(program MATCHES "[\n\r]")
  message(FATAL_ERROR "The install prefix holds a line break; a desktop entry cannot name it.")
endif()

# TryExec is a plain string: only the backslash needs its escape.
string(REPLACE "\\" "\\\\" PLOKKA_DESKTOP_TRYEXEC "${program}")

# Exec is a command line. A path with a reserved character is quoted, with ", `, $ and \
# escaped inside the quotes; then the string escape doubles every backslash again. A literal
# % is written %% wherever it stands.
set(exec "${program}")
if(exec MATCHES "[ \t\"'\\\\<>~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" PLOKKA_DESKTOP_EXEC "${exec}")

configure_file("${PLOKKA_DESKTOP_TEMPLATE}" "${PLOKKA_DESKTOP_WORK}/${PLOKKA_APP_ID}.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${PLOKKA_DESKTOP_FOLDER}" TYPE FILE
     FILES "${PLOKKA_DESKTOP_WORK}/${PLOKKA_APP_ID}.desktop")
