# The web build's site: the folder build-web/site (SNEZHKI_SITE_DIR), which any static host
# serves as it is, with no special headers (the program starts no threads). MakeSite.cmake
# assembles it after every build of the program.
set(SNEZHKI_SITE_DIR ${PROJECT_BINARY_DIR}/site)
set(site_dir ${PROJECT_SOURCE_DIR}/dist/web)

# What the site carries of others' work: the licences of the libraries in snezhki.wasm and of
# Emscripten's runtime (musl, libc++, compiler-rt), the font's, and the game's own (notice.txt
# says which is which).
snezhki_library_licences(prefix_licences)
set(site_licences "")
foreach(library libsdl2 libsdl2-ttf freetype libjpeg-turbo)
  list(APPEND site_licences "${library}|${prefix_licences}/${library}")
endforeach()
list(APPEND site_licences "emscripten|/usr/share/doc/emscripten/copyright"
     "fonts-dejavu-core|/usr/share/doc/fonts-dejavu-core/copyright"
     "snezhki|${PROJECT_SOURCE_DIR}/dist/copyright")
string(REPLACE ";" "," site_licences "${site_licences}")
file(GLOB site_icons CONFIGURE_DEPENDS ${site_dir}/icons/*.png)
set(site_sources ${site_dir}/index.html.in ${site_dir}/page.js ${site_dir}/sw.js.in ${site_dir}/licenses.html.in
    ${site_dir}/snezhki.webmanifest ${site_dir}/notice.txt ${site_dir}/MakeSite.cmake ${site_icons})
add_custom_target(site ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${SNEZHKI_SITE_DIR} -DSOURCE=${site_dir}
          -DPROGRAM=$<TARGET_FILE_DIR:snezhki> "-DLICENCES=${site_licences}"
          -P ${site_dir}/MakeSite.cmake
  DEPENDS snezhki ${site_sources}
  COMMENT "The site in ${SNEZHKI_SITE_DIR}"
  VERBATIM)
