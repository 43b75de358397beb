# GoogleTest for a cross build (Windows, the web), compiled for the target
# from Debian's sources (/usr/src/googletest): no build of it for the target
# is installed.
set(GOOGLETEST_SOURCES /usr/src/googletest/googletest)
if(NOT EXISTS ${GOOGLETEST_SOURCES}/CMakeLists.txt)
  message(FATAL_ERROR "the tests need GoogleTest's sources in ${GOOGLETEST_SOURCES} (googletest)")
endif()
if(EMSCRIPTEN)
  # The browser's worker has no threads here, and the tests start none.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own code, not ours: none of the project's warning options.
set_target_properties(gtest gtest_main PROPERTIES COMPILE_OPTIONS "")
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
