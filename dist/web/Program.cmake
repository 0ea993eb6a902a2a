# The page's program (included by shell/CMakeLists.txt for the target snezhki): snezhki.js,
# snezhki.wasm, and snezhki.data with the score line's face; Site.cmake puts them into the
# site. The data folder lives in the browser's storage (platform/services/web/DataFolder.js).

# The face the page brings for the score line (platform/services/web/FontFiles.cpp): DejaVu
# Sans with only the characters the line can show, its labels, the digits and the minus sign,
# each glyph as it is with its hinting. 8 KB instead of 760. The shell tests hold it against the
# whole face, pixel for pixel, for every character (SNEZHKI_PAGE_FACE), so a label with a new
# letter fails there until the letter is added here.
set(score_line_characters "Рекорд: Счёт: Время: 0123456789-")
set(SNEZHKI_PAGE_FACE ${CMAKE_CURRENT_BINARY_DIR}/ScoreLineFace.ttf CACHE INTERNAL "")
# Debian's python3, which has fontTools (python3-fonttools), whatever a version manager puts
# first on the PATH.
find_program(SNEZHKI_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_custom_command(OUTPUT ${SNEZHKI_PAGE_FACE}
  COMMAND ${SNEZHKI_DEBIAN_PYTHON} -m fontTools.subset ${SNEZHKI_FALLBACK_FONT}
          "--text=${score_line_characters}" --drop-tables+=FFTM --output-file=${SNEZHKI_PAGE_FACE}
  DEPENDS ${SNEZHKI_FALLBACK_FONT}
  COMMENT "The score line's face for the page"
  VERBATIM)
add_custom_target(page_face DEPENDS ${SNEZHKI_PAGE_FACE})

add_dependencies(snezhki page_face)
set(data_folder ${PROJECT_SOURCE_DIR}/platform/services/web/DataFolder.js)
target_link_options(snezhki PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=ccall
  "SHELL:--pre-js ${data_folder}"
  "SHELL:--preload-file ${SNEZHKI_PAGE_FACE}@/fonts/ScoreLine.ttf")
set_property(TARGET snezhki APPEND PROPERTY LINK_DEPENDS ${data_folder} ${SNEZHKI_PAGE_FACE})
# The data package named by its contents, not at random (cmake/PackageUuid.cmake): the same
# source gives the same snezhki.js.
add_custom_command(TARGET snezhki POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DLOADER=$<TARGET_FILE:snezhki>
          -DDATA=$<TARGET_FILE_DIR:snezhki>/snezhki.data
          -P ${PROJECT_SOURCE_DIR}/cmake/PackageUuid.cmake
  VERBATIM)
