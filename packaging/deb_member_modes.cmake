# Run by CPack once it has made the packages (CPACK_POST_BUILD_SCRIPTS). CPack
# gives the three members of a .deb's ar archive the modes of its scratch
# files, which follow the builder's umask; each becomes 644, as dpkg-deb
# writes them. An ar member's header is 60 bytes: its mode is 8 characters at
# offset 40 and its size 10 at offset 48; members start on even offsets.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE ${package} package_size)
  set(header 8)
  while(header LESS package_size)
    math(EXPR mode_at "${header} + 40")
    math(EXPR size_at "${header} + 48")
    file(READ ${package} member_size OFFSET ${size_at} LIMIT 10)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${header}")
    endif()
    execute_process(COMMAND sh -c "printf '100644  ' | dd of=\"$0\" bs=1 seek=$1 conv=notrunc status=none"
      ${package} ${mode_at} COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
