# Names the page's data package by what it holds (cmake -P, after the link of the page's
# program, dist/web/Program.cmake):
#   -DLOADER=file   snezhki.js, into which Emscripten's file packager wrote the package's name
#   -DDATA=file     snezhki.data, the package
#
# The file packager names the package with a random UUID at every link, so every build of the
# same source made another snezhki.js, and with it another site version, which every player's
# browser then downloads whole. Here the name is the package's SHA-256 instead, its first 32
# digits in a UUID's groups: the same package keeps its name, and another package gets
# another. (The name only tells Emscripten's cache of packages in IndexedDB, which the page
# does not ask for, whether it holds this package.)
file(READ ${LOADER} loader)
string(REPEAT "[0-9a-f]" 4 four)
set(uuid "${four}${four}-${four}-${four}-${four}-${four}${four}${four}")
string(REGEX MATCHALL "\"package_uuid\" *: *\"${uuid}\"" found "${loader}")
list(LENGTH found count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${LOADER} names its data package ${count} times, not once: has the "
                      "file packager changed? (${CMAKE_CURRENT_LIST_FILE})")
endif()
string(REGEX MATCH "${uuid}\"$" given "${found}")
string(REPLACE "\"" "" given "${given}")

file(SHA256 ${DATA} hash)
string(SUBSTRING ${hash} 0 8 group1)
string(SUBSTRING ${hash} 8 4 group2)
string(SUBSTRING ${hash} 12 4 group3)
string(SUBSTRING ${hash} 16 4 group4)
string(SUBSTRING ${hash} 20 12 group5)
set(named ${group1}-${group2}-${group3}-${group4}-${group5})
if(NOT given STREQUAL named)
  string(REPLACE "${given}" "${named}" loader "${loader}")
  file(WRITE ${LOADER} "${loader}")
endif()
