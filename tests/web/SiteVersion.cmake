# The site's version is a hash of what the site holds, and of nothing else (cmake -P, as the
# test SiteVersion of the web build):
#   -DMAKE_SITE=file  dist/web/MakeSite.cmake
#   -DSOURCE=folder   dist/web
#   -DPROGRAM=folder  where snezhki.js, snezhki.wasm and snezhki.data were built
#   -DSCRATCH=folder  made anew for the sites
#
# Two sites made of the same files in other folders have the same version and the same bytes,
# so that a rebuild of the same source sends no player the game again; a changed byte in the
# data package or in the page's script gives a new version.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

# make_site NAME SOURCE PROGRAM: the site SCRATCH/NAME; its version in version_NAME.
function(make_site name source program)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSITE=${SCRATCH}/${name} -DSOURCE=${source}
                          -DPROGRAM=${program} -DLICENCES= -P ${MAKE_SITE}
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT output MATCHES "site version ([0-9a-f]+)")
    message(FATAL_ERROR "MakeSite.cmake made no site ${name}:\n${output}")
  endif()
  set(version_${name} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# The same files, copied into a folder of another name.
file(MAKE_DIRECTORY ${SCRATCH}/program-copy)
file(COPY ${PROGRAM}/snezhki.js ${PROGRAM}/snezhki.wasm ${PROGRAM}/snezhki.data
     DESTINATION ${SCRATCH}/program-copy)
make_site(first ${SOURCE} ${PROGRAM})
make_site(again ${SOURCE} ${SCRATCH}/program-copy)
if(NOT version_first STREQUAL version_again)
  message(FATAL_ERROR "the same files made the versions ${version_first} and ${version_again}")
endif()
file(GLOB_RECURSE files RELATIVE ${SCRATCH}/first ${SCRATCH}/first/*)
list(LENGTH files count)
if(count LESS 10)
  message(FATAL_ERROR "the site holds only ${count} files: ${files}")
endif()
foreach(f IN LISTS files)
  file(SHA256 ${SCRATCH}/first/${f} first)
  file(SHA256 ${SCRATCH}/again/${f} again)
  if(NOT first STREQUAL again)
    message(FATAL_ERROR "${f} differs between two sites of the same files")
  endif()
endforeach()

# One byte more in the data package.
file(APPEND ${SCRATCH}/program-copy/snezhki.data "\n")
make_site(data ${SOURCE} ${SCRATCH}/program-copy)
if(version_data STREQUAL version_first)
  message(FATAL_ERROR "a changed snezhki.data kept the version ${version_first}")
endif()

# A line more in the page's script.
file(COPY ${SOURCE}/ DESTINATION ${SCRATCH}/source)
file(APPEND ${SCRATCH}/source/page.js "// another page\n")
make_site(page ${SCRATCH}/source ${PROGRAM})
if(version_page STREQUAL version_first)
  message(FATAL_ERROR "a changed page.js kept the version ${version_first}")
endif()
file(READ ${SCRATCH}/page/sw.js worker)
string(FIND "${worker}" "${version_page}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the service worker does not name the version ${version_page}")
endif()
message(STATUS "the same files: version ${version_first} twice; another data package: "
               "${version_data}; another page script: ${version_page}")
