# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `make package` builds pelmora_<version>_<arch>.deb with CPack from a
# release build installed under /usr. Dependencies come from dpkg-shlibdeps; the copyright
# file (machine-readable) and the changelog go where Debian keeps them.
set(PELMORA_MAINTAINER "Pelmora developers <maintainers@pelmora.example>" CACHE STRING
    "Maintainer of the Debian package and signer of its changelog: \"Name <address>\"")

set(PELMORA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/pelmora)
if(UNIX AND NOT APPLE)
    execute_process(COMMAND date -u -R -d "${PELMORA_RELEASE_DATE} 12:00"
                    OUTPUT_VARIABLE PELMORA_RELEASE_DATE_RFC2822
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    configure_file(${PROJECT_SOURCE_DIR}/dist/debian/changelog.in
                   ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)
    # A package without a Debian revision is native: its changelog is changelog.gz.
    pelmora_install_compressed(${CMAKE_BINARY_DIR}/dist/changelog ${PELMORA_DOC_DIR})
    install(FILES ${PROJECT_SOURCE_DIR}/dist/debian/copyright DESTINATION ${PELMORA_DOC_DIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR "Pelmora developers")
set(CPACK_PACKAGE_CONTACT "${PELMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make picture messages from a 72x28 bitmap, store and send them")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PelmoraPackageStrip.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELMORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# pelmora-cli opens ICU itself when it transliterates, so dpkg-shlibdeps cannot see it: the
# library of the version the build's headers name.
if(PELMORA_ICU_INCLUDE AND EXISTS ${PELMORA_ICU_INCLUDE}/unicode/uvernum.h)
    file(STRINGS ${PELMORA_ICU_INCLUDE}/unicode/uvernum.h icu_major
         REGEX "^#define U_ICU_VERSION_MAJOR_NUM [0-9]+")
    string(REGEX REPLACE ".* ([0-9]+)$" "\\1" icu_major "${icu_major}")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libicu${icu_major}")
endif()
# It opens libcurl itself too, to reach Kannel: either of Debian's two builds of it.
if(PELMORA_KANNEL)
    list(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 | libcurl3-gnutls")
    list(JOIN CPACK_DEBIAN_PACKAGE_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()
# gammu to check the phone's cable (gammu identify), completion for pelmora-cli, and the
# window on a Wayland desktop without XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gammu, bash-completion, qt6-wayland")
# The daemon that send --via smsd hands messages to; its library, libgsmsd8, the phone
# module needs, and dpkg-shlibdeps names.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gammu-smsd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The long description; CPack puts the summary above it and indents it as Debian wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Pelmora writes a 544-byte stored-SMS file: three SIM short-message records
that together carry one picture message, a text item and a 72x28 one-bit OTA
bitmap. It stores the message in a phone on a data cable, or sends it to a
recipient as one picture message, through gammu and the user's gammu
configuration; or copy the file to a phone and send it on from there.

The package holds two programs: pelmora, a window shaped like a phone that
previews the picture as the phone will show it, and pelmora-cli, which
converts pictures of any kind and size (BMP, PNG, GIF, JPEG) without a
window, prints previews, checks stored-message files, and stores, sends and
exports messages for scripts.")

include(CPack)
