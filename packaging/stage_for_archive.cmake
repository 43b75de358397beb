# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the files it has staged in
# CPACK_TEMPORARY_DIRECTORY, before it archives them: each gets one date, the
# date of the sources' last commit unless SOURCE_DATE_EPOCH names another, and
# folders and files the modes 755 and 644 (755 for programs), whatever the
# builder's umask. CPack itself dates the .deb's archives by SOURCE_DATE_EPOCH,
# which this sets for the rest of its run.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${CPACK_DROVANE_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  else()
    message(WARNING "${CPACK_DROVANE_SOURCE_DIR} is no git clone and SOURCE_DATE_EPOCH is not set: "
      "the package carries the files' own dates")
  endif()
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
    COMMAND_ERROR_IS_FATAL ANY)
endif()
# A .zip's entries carry their dates in local time too: UTC for every builder.
set(ENV{TZ} UTC0)
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
