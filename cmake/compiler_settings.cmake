# C++20 with warnings on, for every build tree of the project: the program's
# and the fuzz target's. -DDROVANE_WERROR=ON (CI) makes the warnings errors.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

option(DROVANE_WERROR "Treat warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic)
if(DROVANE_WERROR)
  add_compile_options(-Werror)
endif()
