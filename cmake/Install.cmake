# What `cmake --install` puts under the prefix, and the .deb that CPack makes of it
# (tools/package.sh). The installed program finds its data in share/busway beside bin/.
include(GNUInstallDirs)

install(TARGETS busway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/busway
        PATTERN "README.md" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(pkg ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${pkg}/io.github.busway.Busway.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${pkg}/io.github.busway.Busway.metainfo.xml
               ${PROJECT_BINARY_DIR}/io.github.busway.Busway.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/io.github.busway.Busway.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${pkg}/icons/busway-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME busway.png)
endforeach()
install(FILES ${pkg}/icons/busway.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME busway)
set(CPACK_PACKAGE_VENDOR "The Busway developers")
set(CPACK_PACKAGE_CONTACT "The Busway developers <busway@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3-D city bus driving game")
set(CPACK_PACKAGE_DESCRIPTION "Drive a city bus along routes of stops where passengers board:
a profile, a garage of four buses bought with coins, ten levels on a map, fuel, pickups and
weather.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Drawn with DejaVu; Mesa gives a GL context where no vendor driver is installed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri")
include(CPack)
