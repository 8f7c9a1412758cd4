# Installing and packaging the game like a Debian program: the executable in bin/, the assets in
# share/skyhop/, a desktop entry, the icon in the hicolor theme, AppStream metadata and a manual
# page. scripts/package makes the .deb of a player build with CPack.
include(GNUInstallDirs)

# One version: the application settings' appVersion.
file(READ ${PROJECT_SOURCE_DIR}/assets/settings/application_settings.json skyhop_app_settings)
string(JSON SKYHOP_APP_VERSION GET "${skyhop_app_settings}" appVersion)
string(TIMESTAMP SKYHOP_RELEASE_DATE "%Y-%m-%d" UTC)

install(TARGETS skyhop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The SVG rasteriser the program opens beside itself (../lib/skyhop from bin/).
install(TARGETS engine_svg LIBRARY DESTINATION ${ENGINE_SVG_MODULE_INSTALL_DIR})
install(DIRECTORY ${PROJECT_BINARY_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skyhop
  PATTERN CMakeFiles EXCLUDE
  PATTERN cmake_install.cmake EXCLUDE
  PATTERN CTestTestfile.cmake EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/com.skyhop.game.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
configure_file(${PROJECT_SOURCE_DIR}/packaging/com.skyhop.game.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/packaging/com.skyhop.game.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/com.skyhop.game.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(${PROJECT_SOURCE_DIR}/packaging/skyhop.6.in ${PROJECT_BINARY_DIR}/packaging/skyhop.6 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/skyhop.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyhop)
set(CPACK_PACKAGE_VERSION ${SKYHOP_APP_VERSION})
set(CPACK_PACKAGE_VENDOR "The Skyhop developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait arcade game: steer a bouncing ninja up a course of platforms")
set(CPACK_PACKAGE_DESCRIPTION "A little rice-ball ninja bounces up a course of platforms by itself; the player steers it sideways with the mouse or the arrow keys.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Skyhop developers <games@skyhop.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The runtime packages, found from the executable's shared libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2_ttf, which the game opens when it makes its first font (not among the executable's own).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-ttf-2.0-0 (>= 2.20)")
# Desktop notifications through libnotify, which the game opens when one is due.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libnotify4)
include(CPack)
