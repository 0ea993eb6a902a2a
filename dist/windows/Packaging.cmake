# The Windows packages, made by CPack in the build folder from the install rules below:
#   cpack -G NSIS   snezhki-<version>-win64.exe, an installer that puts the game into
#                   Program Files\Snezhki, with a Start-menu shortcut and an entry in "Apps" to remove
#                   it (also silently: /S);
#   cpack -G ZIP    snezhki-<version>-win64.zip, the same files, to run from any folder.
# Included by the top CMakeLists.txt, in its scope, for the Windows build only.

# The files: the program, the DejaVu Sans it falls back to, what may be given on with it, and
# the licences of everything linked into it.
install(TARGETS snezhki RUNTIME DESTINATION .)
install(FILES ${SNEZHKI_FALLBACK_FONT} dist/windows/notice.txt DESTINATION .)

snezhki_library_licences(licences)
foreach(library libsdl2 libsdl2-ttf freetype libjpeg-turbo)
  install(DIRECTORY ${licences}/${library} DESTINATION licenses)
endforeach()
# The runtime of the compilers (libstdc++, libgcc, winpthreads), the font, and the game itself.
foreach(package_and_file IN ITEMS
        "gcc-mingw-w64|/usr/share/doc/gcc-mingw-w64-base/copyright"
        "mingw-w64|/usr/share/doc/mingw-w64-x86-64-dev/copyright"
        "fonts-dejavu-core|/usr/share/doc/fonts-dejavu-core/copyright"
        "snezhki|${PROJECT_SOURCE_DIR}/dist/copyright")
  string(REPLACE "|" ";" package_and_file "${package_and_file}")
  list(GET package_and_file 0 package)
  list(GET package_and_file 1 file)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: the packages must carry it")
  endif()
  install(FILES ${file} DESTINATION licenses/${package})
endforeach()

set(CPACK_PACKAGE_NAME snezhki)
set(CPACK_PACKAGE_VENDOR ${SNEZHKI_VENDOR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${SNEZHKI_SUMMARY})
set(CPACK_PACKAGE_FILE_NAME snezhki-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
# The folder under Program Files has a Latin name: a shortcut keeps its target's path in the
# system's ANSI code page too, and wine reads only that one, so a Cyrillic folder there would
# be "??????" to it under any code page but Windows-1251. The Start-menu folder and the
# shortcut (named after the installer, CPACK_NSIS_PACKAGE_NAME) and the uninstall entry's key
# are Cyrillic.
set(CPACK_PACKAGE_INSTALL_DIRECTORY Snezhki)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Снежки")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/dist/windows/notice.txt)

# A 64-bit installer (dist/windows/makensis.sh) that installs into the 64-bit Program Files.
set(CPACK_NSIS_EXECUTABLE ${PROJECT_SOURCE_DIR}/dist/windows/makensis.sh)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Снежки")
set(CPACK_NSIS_DISPLAY_NAME "Снежки")  # in "Apps" and "Programs and Features"
set(CPACK_NSIS_INSTALLED_ICON_NAME snezhki.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/dist/windows/snezhki.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/dist/windows/snezhki.ico)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# The Start-menu shortcut: snezhki.exe under the name "Снежки", with the program's icon. (Made
# here rather than through CPACK_PACKAGE_EXECUTABLES, which would point it at
# "<folder>\.\snezhki.exe".)
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Снежки.lnk\" \"$INSTDIR\\snezhki.exe\"")
# The uninstaller removes the shortcut, and the product's key under Software\<vendor>, which
# holds only the Start-menu folder's name; here it also removes the vendor's key when nothing
# else is left in it. (These commands run after the product's key is gone.)
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete \"$SMPROGRAMS\\$MUI_TEMP\\Снежки.lnk\"
  DeleteRegKey /ifempty SHCTX \"Software\\${SNEZHKI_VENDOR}\"")
# The values above reach CPack as they are written here, backslashes and quotes included.
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
