# What `cmake --install` puts under the prefix, and the .deb that CPack makes of it
# (tools/package.sh). The installed program finds its data in share/busway beside bin/.
include(GNUInstallDirs)

# Who answers for the package: the .deb's Maintainer, the changelog's signer and the copyright
# file's contact. A packager building their own sets it with -DBUSWAY_MAINTAINER=...
set(BUSWAY_MAINTAINER "Busway developers <dev@busway.game>" CACHE STRING
    "the package maintainer, as \"Name <address>\"")
if(NOT BUSWAY_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "BUSWAY_MAINTAINER is \"Name <address>\", not \"${BUSWAY_MAINTAINER}\"")
endif()
# The day this version came out; it moves with project()'s VERSION.
set(BUSWAY_RELEASE_DATE 2026-12-24)

set(pkg ${PROJECT_SOURCE_DIR}/packaging)
set(doc_out ${PROJECT_BINARY_DIR}/doc)
include(${CMAKE_CURRENT_LIST_DIR}/PlayerDocs.cmake)
busway_player_readme(${PROJECT_SOURCE_DIR}/README.md ${doc_out}/README.md)
busway_debian_copyright(${PROJECT_SOURCE_DIR}/LICENSE ${doc_out}/copyright)
busway_debian_changelog(${pkg}/changelog.in ${doc_out}/changelog.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md
             ${PROJECT_SOURCE_DIR}/LICENSE ${pkg}/changelog.in)

install(TARGETS busway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/busway
        PATTERN "README.md" EXCLUDE)
# A player's documents only: the developer docs and their screenshots stay in the source tree.
install(FILES ${doc_out}/README.md ${doc_out}/copyright ${doc_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
set(CPACK_PACKAGE_CONTACT "${BUSWAY_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BUSWAY_MAINTAINER}")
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
