# Installation as a Debian game lays it out, under any prefix: the binary in games/
# (its desktop backend, a module it loads when a window opens, in lib/games/veltrane),
# the asset pack in share/games/veltrane (the binary finds it from its own location),
# a menu entry with its icons, AppStream metadata, a manual page and the copyright.
# `cpack -G DEB` in a build folder turns the same rules into a .deb;
# scripts/package.sh makes one with Debian's hardening flags.

# The browser build ships as a web page instead.
if(EMSCRIPTEN)
  return()
endif()

set(VELTRANE_MAINTAINER "The Veltrane developers <veltrane@example.org>"
    CACHE STRING "Maintainer of the package, as name <address>")
set(VELTRANE_HOMEPAGE "https://veltrane.example.org"
    CACHE STRING "Home page named in the package and the AppStream metadata")
set(VELTRANE_SCREENSHOT_URL "${VELTRANE_HOMEPAGE}/screenshots"
    CACHE STRING "Where the AppStream screenshots (the golden pictures of tests/golden) are published")

set(veltrane_app_id "org.veltrane.Veltrane")
set(veltrane_packaging "${PROJECT_SOURCE_DIR}/packaging")
set(veltrane_staged "${PROJECT_BINARY_DIR}/packaging")

install(TARGETS veltrane RUNTIME DESTINATION ${VELTRANE_BINARY_INSTALL_DIR})
# The desktop backend, which the binary loads from there when it opens a window.
install(TARGETS veltrane_desktop LIBRARY DESTINATION ${VELTRANE_MODULE_INSTALL_DIR})
install(DIRECTORY "${VELTRANE_ASSET_DIR}/" DESTINATION share/games/veltrane)

# Icons: the SVG as it is, and PNGs drawn from it at the usual sizes.
set(veltrane_icon "${veltrane_packaging}/icons/veltrane.svg")
install(FILES "${veltrane_icon}" DESTINATION share/icons/hicolor/scalable/apps)
set(veltrane_icon_pngs)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256 512)
  set(png "${veltrane_staged}/icons/${size}x${size}/veltrane.png")
  add_custom_command(
    OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${veltrane_staged}/icons/${size}x${size}"
    COMMAND "${VELTRANE_RSVG_CONVERT}" --width ${size} --height ${size} --output "${png}" "${veltrane_icon}"
    DEPENDS "${veltrane_icon}"
    VERBATIM)
  list(APPEND veltrane_icon_pngs "${png}")
  install(FILES "${png}" DESTINATION "share/icons/hicolor/${size}x${size}/apps")
endforeach()

# The manual page and the changelog, compressed without a time stamp so that the
# package is the same on every build.
configure_file("${veltrane_packaging}/veltrane.6.in" "${veltrane_staged}/veltrane.6" @ONLY)
configure_file("${veltrane_packaging}/changelog.in" "${veltrane_staged}/changelog" @ONLY)
foreach(name IN ITEMS veltrane.6 changelog)
  add_custom_command(
    OUTPUT "${veltrane_staged}/${name}.gz"
    COMMAND gzip -9 -n -f -k "${veltrane_staged}/${name}"
    DEPENDS "${veltrane_staged}/${name}"
    VERBATIM)
endforeach()
install(FILES "${veltrane_staged}/veltrane.6.gz" DESTINATION share/man/man6)
configure_file("${veltrane_packaging}/copyright.in" "${veltrane_staged}/copyright" @ONLY)
install(FILES "${veltrane_staged}/copyright" "${veltrane_staged}/changelog.gz" DESTINATION share/doc/veltrane)

configure_file("${veltrane_packaging}/${veltrane_app_id}.metainfo.xml.in"
               "${veltrane_staged}/${veltrane_app_id}.metainfo.xml" @ONLY)
install(FILES "${veltrane_staged}/${veltrane_app_id}.metainfo.xml" DESTINATION share/metainfo)

add_custom_target(veltrane_packaging ALL
  DEPENDS ${veltrane_icon_pngs} "${veltrane_staged}/veltrane.6.gz" "${veltrane_staged}/changelog.gz")

# The menu entry names the binary by its absolute path, which is known only when the
# prefix is (cpack installs to /usr, cmake --install to --prefix).
install(CODE "set(VELTRANE_DESKTOP_IN \"${veltrane_packaging}/${veltrane_app_id}.desktop.in\")
  set(VELTRANE_DESKTOP_STAGED \"${veltrane_staged}/desktop/${veltrane_app_id}.desktop\")")
install(SCRIPT "${CMAKE_CURRENT_LIST_DIR}/InstallDesktopEntry.cmake")

# The .deb: dependencies from the binary's libraries (dpkg-shlibdeps), stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrane)
set(CPACK_PACKAGE_VENDOR "The Veltrane developers")
set(CPACK_PACKAGE_CONTACT "${VELTRANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hidden-object detective game against the clock")
# CPack puts the summary on the first line and indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Open one of five crime cases, pick an agency, the police or the FBI, and
search a painted crime scene for ten pieces of evidence before the one-minute
clock runs out. Three hints a level mark an object that is still hidden, and
each solved case opens the next one.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELTRANE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
