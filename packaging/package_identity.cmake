# What every package of the program says about it, whatever its format.
set(CPACK_PACKAGE_NAME drovane)
set(CPACK_PACKAGE_VENDOR "drovane developers")
set(CPACK_PACKAGE_CONTACT "drovane developers <developers@drovane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animation of a cam-driven valve mechanism")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
