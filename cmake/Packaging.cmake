# `cpack -G DEB` in the build folder makes tavrin_<version>_amd64.deb from the install rules.
# Its dependencies are the shared libraries the program and its window module link, as
# dpkg-shlibdeps finds them, and what the window loads at run time that no link names.
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VENDOR Hollent)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keeps the disk that holds your home folder from filling up")
# The long description, one line of the control file per line here.
set(CPACK_PACKAGE_DESCRIPTION [=[
Tavrin permanently deletes files that are safe to lose: application caches,
logs and crash reports, old items in the trash, temporary files, developer
caches, update leftovers and old installers in the download folders, each
category with fixed folders and age limits. It cleans on demand, on a
schedule, or when free space falls to a set percentage, through a per-user
systemd timer. The window and the command line speak the user's language:
Simplified Chinese or English.]=])
set(CPACK_PACKAGE_HOMEPAGE_URL "https://download.tavrin.app/")
set(TAVRIN_PACKAGE_MAINTAINER "Tavrin maintainers <maintainers@tavrin.app>"
  CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${TAVRIN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The QML modules the window imports (QtQuick brings QtQml.WorkerScript and the Window
# types, Controls its Templates, Dialogs the keep list's folder picker) are plugins no link
# names, and the window's Chinese texts need a CJK font. The X11 and offscreen platform
# plugins come with libqt6gui6; the window's icon is an SVG, drawn by libqt6svg6's icon
# engine plugin. The package test checks this list against the imports.
# Where the platform has no folder dialog of its own, Dialogs shows its Qt Quick one, whose
# files import Qt.labs.folderlistmodel (its qmldir does not say so). The agent's
# notification opens libsystemd0's sd-bus with dlopen, which dpkg-shlibdeps does not see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, \
qml6-module-qtquick-window, qml6-module-qtquick-templates, qml6-module-qtqml-workerscript, \
qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel, fonts-noto-cjk, libqt6svg6, \
libsystemd0")
# A Wayland session shows the window natively with it, through XWayland without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# The window module lies in /usr/lib/tavrin, which the dynamic linker never searches, so
# the package needs no ldconfig call (deb_without_ldconfig.cmake says why it is taken out).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_without_ldconfig.cmake)

include(CPack)
