# Writes SITE_DIR/service_worker.js from TEMPLATE for the site's files FILES
# (comma-separated names in SITE_DIR): the build is named by a hash of their
# names and contents, so any changed file makes a new build with a cache of
# its own.
#   cmake -DSITE_DIR=... -DFILES=a,b,... -DTEMPLATE=service_worker.js.in -P service_worker.cmake
foreach(required SITE_DIR FILES TEMPLATE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "service_worker.cmake needs -D${required}=...")
  endif()
endforeach()
string(REPLACE "," ";" files "${FILES}")
set(contents "")
set(listed "")
foreach(name IN LISTS files)
  if(NOT EXISTS ${SITE_DIR}/${name})
    message(FATAL_ERROR "service_worker.cmake: ${SITE_DIR}/${name} is missing")
  endif()
  file(SHA256 ${SITE_DIR}/${name} hash)
  string(APPEND contents "${name} ${hash}\n")
  list(APPEND listed "'${name}'")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING ${build} 0 16 DROVANE_BUILD)
string(REPLACE ";" ", " DROVANE_SITE_FILES "${listed}")
configure_file(${TEMPLATE} ${SITE_DIR}/service_worker.js @ONLY)
