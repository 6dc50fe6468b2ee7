# A Debian package of the installed layout: `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR Quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel keeps a private, local record of your working days: tasks and blockers per day and project, carried forward, searchable, with notes, a focus timer and analytics. One SQLite file, no account, no network.")
set(CPACK_PACKAGE_CONTACT "Quorvel <support@quorvel.app>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The Qt, QCoro, SQLite and libcanberra packages the binaries link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so no linker dependency names it: the SVG icons.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# dpkg-shlibdeps must find our own private libraries, which no other package provides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# Notifications and their sound are optional at run time; the program works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session, xdg-desktop-portal")
include(CPack)
