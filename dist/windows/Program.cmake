# The Windows program (included by shell/CMakeLists.txt for the target snezhki).

# A program with windows of its own: no console comes up with it.
set_target_properties(snezhki PROPERTIES WIN32_EXECUTABLE ON)
# Windows has no fontconfig, and a machine may lack every face with Cyrillic letters: the
# program carries a DejaVu Sans beside it, the last face it falls back to.
add_custom_command(TARGET snezhki POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SNEZHKI_FALLBACK_FONT} $<TARGET_FILE_DIR:snezhki>)

# Its own face: the icon, a version Explorer shows, and a manifest (no elevation, real
# pixels on every monitor, UTF-8 as the code page, Windows 10 and 11).
set(SNEZHKI_WINDOWS_DIR ${PROJECT_SOURCE_DIR}/dist/windows)
set(SNEZHKI_DESCRIPTION "Снежки, a winter arcade game")
set(SNEZHKI_VERSION4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," SNEZHKI_VERSION_COMMAS ${SNEZHKI_VERSION4})
string(SUBSTRING ${SNEZHKI_RELEASE_DATE} 0 4 SNEZHKI_COPYRIGHT_YEAR)
set(SNEZHKI_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/snezhki.manifest)
configure_file(${SNEZHKI_WINDOWS_DIR}/snezhki.manifest ${SNEZHKI_MANIFEST} @ONLY)
configure_file(${SNEZHKI_WINDOWS_DIR}/snezhki.rc.in snezhki.rc @ONLY)
target_sources(snezhki PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/snezhki.rc)
# windres does not tell the build which files it read.
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/snezhki.rc APPEND PROPERTY
  OBJECT_DEPENDS ${SNEZHKI_WINDOWS_DIR}/snezhki.ico ${SNEZHKI_MANIFEST})
