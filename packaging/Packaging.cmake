# Installs what the packages hold besides the programs (desktop entry, icon,
# copyright, changelog) and makes `cpack -G DEB` build two packages:
#   tarvek5      the window program, its desktop entry, icon and man page;
#   tarvek5-cli  the command-line program and its man page, no Qt GUI.
# Their dependencies are read by dpkg-shlibdeps from the linked Debian
# libraries (Qt, sd-bus, the C++ runtime).
include(GNUInstallDirs)

# Where Qt is missing only the command-line package is made.
set(TARVEK_PACKAGES cli)
if(TARGET tarvek5)
  list(PREPEND TARVEK_PACKAGES window)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/tarvek5.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/tarvek5.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT window)
endif()

# Debian keeps a copyright file and a compressed changelog in each package's
# documentation folder.
set(TARVEK_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${TARVEK_CHANGELOG} @ONLY)
add_custom_command(
  OUTPUT ${TARVEK_CHANGELOG}.gz
  COMMAND gzip -9nkf ${TARVEK_CHANGELOG}
  DEPENDS ${TARVEK_CHANGELOG}
  VERBATIM)
add_custom_target(tarvek5_changelog ALL DEPENDS ${TARVEK_CHANGELOG}.gz)
foreach(component IN LISTS TARVEK_PACKAGES)
  set(package tarvek5)
  if(component STREQUAL "cli")
    set(package tarvek5-cli)
  endif()
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${TARVEK_CHANGELOG}.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME tarvek5)
set(CPACK_PACKAGE_VENDOR "Tarvek5")
set(CPACK_PACKAGE_CONTACT "Tarvek5 maintainers <maintainers@tarvek5.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE tarvek5)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Real luminaires are reached through the BlueZ service.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bluez)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${TARVEK_PACKAGES})
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME tarvek5)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME tarvek5-cli)
# Qt finds its platform plugins at run time, so dpkg-shlibdeps can't see them:
# on Debian the X11 one (xcb) comes with libqt6gui6.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "libqt6gui6 (>= 6.4)")
set(CPACK_DEBIAN_WINDOW_PACKAGE_SUGGESTS "tarvek5-cli, qt6-wayland")
# The first line is the synopsis; CPack indents the others.
set(CPACK_COMPONENT_WINDOW_DESCRIPTION
    "commissioning and service tool for outdoor LED luminaires\nFinds luminaires over Bluetooth, logs in, reads status and counters, sets\nnames and clocks, sends lighting configurations, upgrades firmware,\naddresses DALI drivers and writes service files.\n.\nThis package holds the window program, tarvek5.")
set(CPACK_COMPONENT_CLI_DESCRIPTION
    "commissioning and service of LED luminaires from the command line\nRuns the work of the tarvek5 window program from scripts, on many\nluminaires at once: scan, status, names, clocks, configurations with drift\nchecks, firmware upgrades, DALI drivers, service files and site reports.\n.\nThis package holds the command-line program, tarvek5-cli; it needs no\ngraphical desktop.")
include(CPack)
