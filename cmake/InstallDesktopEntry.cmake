# Run by `cmake --install` (and cpack): writes the menu entry for the prefix being
# installed to and installs it. VELTRANE_DESKTOP_IN and VELTRANE_DESKTOP_STAGED are
# set by the install rules before this runs.
set(VELTRANE_EXEC "${CMAKE_INSTALL_PREFIX}/games/veltrane")
# A desktop entry's Exec key would need quoting for these, and TryExec allows none.
if(VELTRANE_EXEC MATCHES "[ \"'\\\\$`]")
  message(FATAL_ERROR "The menu entry cannot name ${VELTRANE_EXEC}: install to a prefix without spaces, quotes, backslashes or dollar signs")
endif()
configure_file("${VELTRANE_DESKTOP_IN}" "${VELTRANE_DESKTOP_STAGED}" @ONLY)
file(INSTALL "${VELTRANE_DESKTOP_STAGED}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
