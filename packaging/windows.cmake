# `make windows-package`: a 64-bit Windows installer and a portable .zip of
# what `cmake --install` puts in place: the program (`drovane.exe`, installed
# by platform/win32) and the licence beside it.
set(CPACK_PACKAGE_NAME drovane)
set(CPACK_PACKAGE_VENDOR "drovane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animation of a cam-driven valve mechanism")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The program is stripped when it is linked (platform/win32); MinGW's strip
# would stamp the time into its header again.
set(CPACK_STRIP_FILES OFF)

# Named .txt so that a double-click opens it on Windows.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
# Program Files\Drovane; one registry key for every version, so that a newer
# installer finds and removes the older one first.
set(CPACK_PACKAGE_INSTALL_DIRECTORY Drovane)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Drovane)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)

# The Start menu's Drovane folder holds the program, with the icon built into
# it and the desktop entry's description in the installer's language, and the
# uninstaller.
set(CPACK_NSIS_CREATE_ICONS_EXTRA "  CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\Drovane.lnk' '$INSTDIR\\drovane.exe' '' '$INSTDIR\\drovane.exe' 0 SW_SHOWNORMAL '' '$(DROVANE_DESCRIPTION)'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  Delete '$SMPROGRAMS\\$MUI_TEMP\\Drovane.lnk'")

# The Apps & Features entry: name, version, publisher (the vendor), icon, links.
set(CPACK_NSIS_PACKAGE_NAME Drovane)
set(CPACK_NSIS_DISPLAY_NAME Drovane)
set(CPACK_NSIS_INSTALLED_ICON_NAME drovane.exe)
set(CPACK_NSIS_URL_INFO_ABOUT ${PROJECT_HOMEPAGE_URL})
set(CPACK_NSIS_CONTACT developers@drovane.org)

# The installer and the uninstaller carry the program's icon.
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/desktop/windows/${DROVANE_APPLICATION_ID}.ico)
set(CPACK_NSIS_MUI_UNIICON ${CPACK_NSIS_MUI_ICON})
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)

# The welcome and finish pages of both show the mechanism in a panel on the
# left, and the inner pages' header the icon at its right end: pictures drawn
# from the mechanism model by tools/render_icons (`make icons`), 24-bit BMP
# files at 100 % scaling, which NSIS stretches to the page at other scalings.
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${PROJECT_SOURCE_DIR}/desktop/windows/installer-wizard.bmp)
set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP})
set(CPACK_NSIS_MUI_HEADERIMAGE ${PROJECT_SOURCE_DIR}/desktop/windows/installer-header.bmp)

# CMake's installer script gives the uninstaller no welcome or finish page:
# CPack takes a copy of it that adds them around its two pages.
set(nsis_template ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
set(uninstaller_pages "  !insertmacro MUI_UNPAGE_CONFIRM\n  !insertmacro MUI_UNPAGE_INSTFILES\n")
file(READ ${nsis_template} script)
string(FIND "${script}" "${uninstaller_pages}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${nsis_template} no longer lists the uninstaller's pages as this build expects")
endif()
string(REPLACE "${uninstaller_pages}"
  "  !insertmacro MUI_UNPAGE_WELCOME\n${uninstaller_pages}  !insertmacro MUI_UNPAGE_FINISH\n" script "${script}")
set(CPACK_MODULE_PATH ${CMAKE_BINARY_DIR}/nsis-template)
include(${CMAKE_CURRENT_LIST_DIR}/windows_languages.cmake)
file(WRITE ${CPACK_MODULE_PATH}/NSIS.template.in "${script}")

set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# A 64-bit installer. NSIS builds a 32-bit one unless told otherwise, which
# would see the 32-bit registry, and which a 64-bit-only Wine does not run.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The header picture at the right, where Windows' own wizards have theirs.
string(APPEND CPACK_NSIS_DEFINES "\n  !define MUI_HEADERIMAGE_RIGHT")
# No file's date in the installer: CPack writes one of the files it holds
# (NSIS.InstallOptions.ini) while it packs, so its date would be the build's.
# Installed files are dated when they are installed.
string(APPEND CPACK_NSIS_DEFINES "\n  SetDateSave off")

include(${CMAKE_CURRENT_LIST_DIR}/reproducible_packages.cmake)
include(CPack)
