# What the web build alone tests, and how its suites run under node (included by
# tests/CMakeLists.txt, from TESTS of the web's entry in cmake/Systems.cmake).

# The page brings its face along (platform/services/web/FontFiles.cpp); under node the whole
# face is the machine's, and the page's is held against it (dist/web/Program.cmake).
# Emscripten tells every program that its output is a terminal: GoogleTest would colour it.
list(APPEND suite_environment "SNEZHKI_FONT_FILE=${SNEZHKI_FALLBACK_FONT}"
     "SNEZHKI_PAGE_FACE=${SNEZHKI_PAGE_FACE}" GTEST_COLOR=no)

# The site's version follows what the site holds, and nothing else (SiteVersion.cmake).
add_test(NAME SiteVersion COMMAND ${CMAKE_COMMAND}
  -DMAKE_SITE=${PROJECT_SOURCE_DIR}/dist/web/MakeSite.cmake -DSOURCE=${PROJECT_SOURCE_DIR}/dist/web
  -DPROGRAM=$<TARGET_FILE_DIR:snezhki> -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/site-version
  -P ${CMAKE_CURRENT_LIST_DIR}/SiteVersion.cmake)
