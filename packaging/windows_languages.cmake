# The installer in the user's Windows language. CMake's installer script
# loads the Modern UI's words for every language NSIS has, and NSIS shows the
# one that matches the system's language (the whole language id first, then
# the language alone), English otherwise. This adds the project's own words
# for each of them: its translations where the project speaks the language
# (windows_installer_texts.nsh; the Start menu shortcut's description is the
# desktop entry's Comment), English elsewhere. Included by windows.cmake with
# the script's text in `script`, which it changes to use them.

# NSIS's names for each language the project speaks: a sibling (modern-sort
# Spanish, European Portuguese) gets that language's words too.
set(nsis_languages
  ENGLISH=en GERMAN=de SPANISH=es SPANISHINTERNATIONAL=es FRENCH=fr ITALIAN=it
  PORTUGUESEBR=pt-BR PORTUGUESE=pt-BR POLISH=pl TURKISH=tr RUSSIAN=ru UKRAINIAN=uk
  SIMPCHINESE=zh-CN JAPANESE=ja KOREAN=ko ARABIC=ar)
foreach(language IN LISTS DROVANE_LANGUAGES)
  if(NOT nsis_languages MATCHES "=${language}(;|$)")
    message(FATAL_ERROR "packaging/windows_languages.cmake names no NSIS language for ${language}")
  endif()
endforeach()

# The shortcut's description in each language, as the desktop entry has it.
set(desktop_entry ${PROJECT_SOURCE_DIR}/desktop/${DROVANE_APPLICATION_ID}.desktop)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${desktop_entry})
set(texts "; Made by packaging/windows_languages.cmake\n")
file(STRINGS ${desktop_entry} comments
  REGEX "^Comment(\\[[^]]+\\])?=" ENCODING UTF-8)
foreach(comment IN LISTS comments)
  string(REGEX MATCH "^Comment(\\[([^]]+)\\])?=(.*)$" comment "${comment}")
  set(locale ${CMAKE_MATCH_2})
  set(description "${CMAKE_MATCH_3}")
  if(NOT locale)
    set(locale en)
  endif()
  string(REPLACE "$" "$$" description "${description}")
  string(REPLACE "\"" "$\\\"" description "${description}")
  string(APPEND texts "!define DROVANE_DESCRIPTION_${locale} \"${description}\"\n")
endforeach()
string(APPEND texts "!include /CHARSET=UTF8 \"${CMAKE_CURRENT_LIST_DIR}/windows_installer_texts.nsh\"\n")

# Every language the script loads gets the project's words.
string(REGEX MATCHALL "MUI_LANGUAGE \"[A-Za-z]+\"" loaded "${script}")
if(NOT loaded)
  message(FATAL_ERROR "${nsis_template} no longer loads its languages as this build expects")
endif()
foreach(language IN LISTS loaded)
  string(REGEX REPLACE "MUI_LANGUAGE \"([A-Za-z]+)\"" "\\1" language "${language}")
  string(TOUPPER ${language} language)
  set(words en)
  if(nsis_languages MATCHES "(^|;)${language}=([^;]+)")
    set(words ${CMAKE_MATCH_2})
  endif()
  string(REPLACE "-" "_" words ${words})
  string(APPEND texts "!insertmacro DROVANE_TEXTS ${language} ${words}\n")
endforeach()
file(WRITE ${CPACK_MODULE_PATH}/languages.nsh "${texts}")

# The script takes them in after its languages, and shows them where it had
# its own English.
function(replace_in_script from to)
  string(FIND "${script}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${nsis_template} no longer has ${from} as this build expects")
  endif()
  string(REPLACE "${from}" "${to}" replaced "${script}")
  set(script "${replaced}" PARENT_SCOPE)
endfunction()
replace_in_script("\n;--------------------------------\n;Reserve Files"
  "\n  !include /CHARSET=UTF8 \"${CPACK_MODULE_PATH}/languages.nsh\"\n\n;--------------------------------\n;Reserve Files")
replace_in_script(
  "\"@CPACK_NSIS_PACKAGE_NAME@ is already installed. $\\n$\\nDo you want to uninstall the old version before installing the new one?\""
  "\"$(DROVANE_ALREADY_INSTALLED)\"")
replace_in_script("\"Uninstall failed.\"" "\"$(DROVANE_UNINSTALL_FAILED)\"")
