# Packages that come out the same, byte for byte, from the same sources:
# before CPack archives the staged files, packaging/stage_for_archive.cmake
# gives each of them the date of the sources' last commit (or
# SOURCE_DATE_EPOCH, when the builder sets it) and modes that do not depend on
# the builder's umask; packaging/deb_member_modes.cmake then does the same for
# the members of a .deb's own archive.
set(CPACK_DROVANE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stage_for_archive.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_member_modes.cmake)
