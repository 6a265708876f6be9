# Installs the desktop entry and icon of the window program and makes
# `cpack -G DEB` build one package of both programs, tarvek5 and
# tarvek5-cli, whose dependencies dpkg-shlibdeps reads from the linked
# Debian libraries (Qt, sd-bus, the C++ runtime).
include(GNUInstallDirs)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/tarvek5.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tarvek5.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME tarvek5)
set(CPACK_PACKAGE_VENDOR "Tarvek5")
set(CPACK_PACKAGE_CONTACT "Tarvek5 maintainers <maintainers@tarvek5.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Commissioning and service tool for outdoor LED luminaires")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Commissioning and service tool for outdoor LED luminaires\n Finds luminaires over Bluetooth, logs in, reads status and counters, sets\n names and clocks, sends lighting configurations, upgrades firmware,\n addresses DALI drivers and writes service files. tarvek5 is the window\n program; tarvek5-cli runs the same work from scripts, on many luminaires\n at once, with configuration drift checks and site reports.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
