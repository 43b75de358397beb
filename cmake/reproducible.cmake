# The same sources give the same bytes, whichever folder they are built in:
# file names in the debugging information (which the build id of a stripped
# Linux program still sums up) and in any other output name the source tree
# as "." and the build tree as "build". The later mapping wins where the
# build tree lies inside the source tree.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
# No link time in a Windows program's header.
if(WIN32)
  add_link_options(LINKER:--no-insert-timestamp)
endif()
