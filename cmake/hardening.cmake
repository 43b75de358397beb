# The Linux programs are hardened as Debian hardens its own packages:
# dpkg-buildflags with DEB_BUILD_MAINT_OPTIONS=hardening=+all gives these on
# Debian 13, for amd64 and arm64 alike, and Debian 12's gives all but the
# stack clash and control-flow protection, which its GCC has too. Both
# releases' compilers make position-independent executables (PIE) by default.
# The Windows program keeps address space layout randomisation with high
# entropy and data execution prevention.
if(CMAKE_SYSTEM_NAME STREQUAL Linux AND CMAKE_CXX_COMPILER_ID STREQUAL GNU)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|amd64|AMD64)$")
    add_compile_options(-fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    add_compile_options(-mbranch-protection=standard)
  endif()
  # Checked C library calls need the optimiser, which a Debug build leaves
  # out. A sanitizer build goes without them: the sanitizers watch the plain
  # calls themselves.
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
elseif(WIN32)
  add_link_options(LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat)
endif()
