# `make package`: a .deb of everything `cmake --install` puts in place.

# The manual page and the changelog, compressed as Debian keeps them (gzip
# without a name or time inside, so that each build gives the same bytes).
# Built with the program, since `make package` builds only that.
set(compressed_docs "")
foreach(doc drovane.6 changelog)
  set(out ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/${doc} > ${out}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${doc}
    VERBATIM)
  list(APPEND compressed_docs ${out})
endforeach()
add_custom_target(drovane_package_docs DEPENDS ${compressed_docs})
add_dependencies(drovane drovane_package_docs)
install(FILES ${CMAKE_BINARY_DIR}/packaging/drovane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drovane)
set(CPACK_PACKAGE_VENDOR "drovane developers")
set(CPACK_PACKAGE_CONTACT "drovane developers <developers@drovane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animation of a cam-driven valve mechanism")
# Lines under 80 columns, as dpkg shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "An endless animation of a mechanical drawing: a cam-driven valve mechanism\n"
  "in 36 black-and-white frames, two sets of 18 for a large and a small valve\n"
  "lift. The keyboard runs it backwards or forwards, steps it, stops it and\n"
  "switches between the sets; the mouse sets the speed or scrubs through the\n"
  "frames.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Directories 0755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian architecture the program is built for, from the compiler's
# multiarch name: this machine's, or a cross compiler's (arm64 for
# aarch64-linux-gnu). dpkg-shlibdeps finds the libraries of the program's own
# architecture by itself.
execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
  OUTPUT_VARIABLE deb_architecture OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(qt_core_package "libqt6core6*")
if(deb_architecture)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_architecture})
  string(APPEND qt_core_package ":${deb_architecture}")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Run-time dependencies come from the libraries the program links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window services use one of Qt's private interfaces (the Wayland display,
# display_connection.h), which holds only for the Qt they were built with.
# Qt's core library names that Qt in a virtual package it provides, whose name
# changed: qt6-base-abi in Debian 12 (Qt 6.4), qt6-base-private-abi in Debian
# 13 (Qt 6.8). The one the installed library of the program's architecture
# provides for this Qt is pinned.
execute_process(COMMAND dpkg-query -W "-f=\${Provides}\n" "${qt_core_package}"
  OUTPUT_VARIABLE qt_core_provides ERROR_QUIET)
string(REPLACE "." "\\." qt_version_pattern "${Qt6Core_VERSION}")
string(REGEX MATCH "qt6-base(-private)?-abi \\(= ${qt_version_pattern}\\)" qt_abi_dependency "${qt_core_provides}")
if(qt_abi_dependency)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${qt_abi_dependency}")
else()
  message(STATUS "No installed Debian package provides Qt ${Qt6Core_VERSION}'s ABI: the .deb does not pin its Qt")
endif()
# Qt's Wayland plugin is loaded at run time, so shlibdeps cannot see it; without
# it the window opens through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(${CMAKE_CURRENT_LIST_DIR}/reproducible_packages.cmake)
include(CPack)
