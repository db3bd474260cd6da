# Installation: everything Polcaro needs lies in one program folder (Polcaro, Update, the
# shipped seed database, the style sheet, Qt's Hungarian texts and polcaro.version). Only
# executables and data files are installed: the subsystem libraries are static, so a new
# feature library needs nothing here.
#
#   cmake --install build --prefix FOLDER     FOLDER becomes the program folder (default
#                                             /opt/polcaro)
#
# The components "menu" (the desktop entry, its icon and the command bin/polcaro, placed beside
# the program folder's lib/polcaro) and "debian" (the packaged-copy marker, copyright and
# changelog) are left out of that and go only into the Debian package, whose program folder is
# /usr/lib/polcaro (scripts/package).
# A program folder's polcaro.ini, local store and working seed belong to its user: nothing here
# installs, replaces or removes them.

# The version written into polcaro.version (the installed version Polcaro reports) and given to
# the package: the file VERSION, or -DPOLCARO_RELEASE_VERSION=X for this configuration only.
# The value given is taken out of the cache at once, so a later configuration without it goes
# back to the file instead of silently carrying an old release's number.
if(DEFINED CACHE{POLCARO_RELEASE_VERSION})
  set(release_version "${POLCARO_RELEASE_VERSION}")
  unset(POLCARO_RELEASE_VERSION CACHE)
else()
  file(STRINGS ${PROJECT_SOURCE_DIR}/VERSION release_version LIMIT_COUNT 1)
endif()
string(STRIP "${release_version}" release_version)
if(NOT release_version MATCHES "^[0-9]+(\\.[0-9]+)*$")
  message(FATAL_ERROR "The release version must be digits and dots: '${release_version}'")
endif()
set(POLCARO_RELEASE_VERSION "${release_version}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/VERSION)
message(STATUS "Polcaro release version: ${POLCARO_RELEASE_VERSION}")
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/polcaro CACHE PATH "The program folder" FORCE)
endif()

# The installed version, also beside the built programs so a build reports the same.
file(WRITE ${CMAKE_BINARY_DIR}/app/polcaro.version.in "@POLCARO_RELEASE_VERSION@\n")
configure_file(${CMAKE_BINARY_DIR}/app/polcaro.version.in ${CMAKE_BINARY_DIR}/app/polcaro.version
               @ONLY)

install(TARGETS Polcaro Update RUNTIME DESTINATION . COMPONENT program)
install(FILES ${CMAKE_BINARY_DIR}/app/seed/polcaro-seed.sqlite DESTINATION seed
        COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/resources/iceberg-classico.qss DESTINATION styles
        COMPONENT program)
install(FILES ${CMAKE_BINARY_DIR}/app/polcaro.version DESTINATION . COMPONENT program)

# Qt's Hungarian texts for the standard buttons, so the copy does not depend on Qt's
# translation package being installed.
set(qt_translations "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
if(EXISTS "${qt_translations}/qtbase_hu.qm")
  install(FILES "${qt_translations}/qtbase_hu.qm" DESTINATION translations COMPONENT program)
else()
  message(WARNING "qtbase_hu.qm not found in ${qt_translations}: the installed copy uses Qt's "
                  "translations folder")
endif()

# The menu entry of the package. The icon is the program's own picture, drawn by its code
# (tools/polcaro-icon); the target is built by scripts/package only.
set(icon ${CMAKE_BINARY_DIR}/packaging/polcaro.png)
add_custom_command(OUTPUT ${icon} COMMAND polcaro-icon ${icon} 256 DEPENDS polcaro-icon
                   COMMENT "Drawing the icon polcaro.png" VERBATIM)
add_custom_target(polcaro-menu-icon DEPENDS ${icon})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/polcaro.desktop
        DESTINATION ../../share/applications COMPONENT menu EXCLUDE_FROM_ALL)
install(FILES ${icon} DESTINATION ../../share/icons/hicolor/256x256/apps
        COMPONENT menu EXCLUDE_FROM_ALL OPTIONAL)
# The command links to the program; Polcaro finds its folder through its real path.
install(CODE "
  get_filename_component(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/../../bin\" ABSOLUTE)
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK ../lib/polcaro/Polcaro \"\${bin}/polcaro\" SYMBOLIC)"
        COMPONENT menu EXCLUDE_FROM_ALL)

# The package's own files (component "debian", only in the package): the marker that makes the
# copy keep every user's files in the user's folder and never update itself, and the copyright
# and changelog that scripts/package puts in build/package/doc before running CPack.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/polcaro.packaged DESTINATION .
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/package/doc/copyright
              ${CMAKE_BINARY_DIR}/package/doc/changelog.Debian.gz
        DESTINATION ../../share/doc/polcaro COMPONENT debian EXCLUDE_FROM_ALL)

# The Debian package (scripts/package): the program folder /usr/lib/polcaro and the menu.
# Shared libraries are found by dpkg-shlibdeps; the Qt plug-ins and the report fonts are
# loaded at run time, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};Polcaro;program;/" "${CMAKE_BINARY_DIR};Polcaro;menu;/"
    "${CMAKE_BINARY_DIR};Polcaro;debian;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr/lib/polcaro)
set(CPACK_PACKAGE_NAME polcaro)
set(CPACK_PACKAGE_VERSION ${POLCARO_RELEASE_VERSION})
set(CPACK_PACKAGE_VENDOR "Polcaro")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Library registry for a home or small lending library (Hungarian)")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Polcaro keeps a book catalogue, authors, publishers and borrowers in a shared MySQL or "
       "MariaDB database, lends books and takes them back with printed sheets, and counts and "
       "prints everything. The user interface is Hungarian.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# scripts/package gives the maintainer (POLCARO_MAINTAINER, default below) at packaging time.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Polcaro Dev <dev@polcaro.hu>")
set(CPACK_PACKAGE_CONTACT "Polcaro Dev <dev@polcaro.hu>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# On purge, removes what root's runs of earlier versions left in the program folder.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-mysql, libqt6sql6-sqlite, fonts-liberation, fonts-urw-base35, fonts-dejavu-core")
include(CPack)
