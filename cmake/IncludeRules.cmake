# Which of our folders may include the headers of a third-party library or of one system's
# own interface (cmake -P, in every build: the target include_rules of the top CMakeLists.txt):
#
#   cmake -DROOT=<source folder> [-DSTAMP=<file>] -P cmake/IncludeRules.cmake
#
# Fails, naming each file, line and header, where a source includes such a header outside
# the folders that own it. The PRIVATE links of each room already keep most headers off the
# include path of the others, but not all: SDL's, Xlib's and libjpeg's are in /usr/include on
# Linux, which every compiler searches, so `#include <SDL2/SDL.h>` would build anywhere.
#
# A rule: a name, the pattern of the header's name, and the folders (below ROOT) that may
# include it, separated by "~".
set(rules
  "SDL~^SDL(2/|\\.h$|_)~platform/pixels/ platform/services/ platform/sdl/ bench/ tools/"
  "libjpeg~^(jpeglib|jerror|jconfig|jmorecfg)\\.h$~platform/pixels/ assets/art/ tests/platform/"
  "fontconfig~^fontconfig/~platform/services/posix/"
  "Xlib~^X11/~platform/sdl/x11/ tools/preload/"
  "Win32~^(windows|winerror|winbase|winuser|shlobj|knownfolders|dxgi|sddl|psapi|io)\\.h$~platform/services/windows/ platform/sdl/windows/ harness/windows/ tests/e2e/windows/"
  "Emscripten~^emscripten[./]~platform/desktop/web/ platform/services/web/ platform/sdl/web/ harness/web/"
  "cairo~^cairo~assets/art/"
  "GoogleTest~^g(test|mock)/~tests/"
  "Google Benchmark~^benchmark/~bench/"
  "libFuzzer~^fuzzer/~fuzz/")

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source folder> [-DSTAMP=<file>] -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
set(folders assets bench engine fuzz game harness platform shell tests tools)
set(patterns "")
foreach(folder IN LISTS folders)
  list(APPEND patterns ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
endforeach()
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${patterns})
list(FILTER sources EXCLUDE REGEX "^fuzz/corpus/|/node_modules/")
list(SORT sources)

set(refused "")
foreach(source IN LISTS sources)
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    foreach(rule IN LISTS rules)
      string(REPLACE "~" ";" parts "${rule}")
      list(GET parts 0 library)
      list(GET parts 1 pattern)
      list(GET parts 2 owners)
      if(NOT header MATCHES "${pattern}")
        continue()
      endif()
      set(allowed FALSE)
      string(REPLACE " " ";" owners "${owners}")
      foreach(owner IN LISTS owners)
        string(FIND "${source}" "${owner}" at)
        if(at EQUAL 0)
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        string(REPLACE ";" ", " owners "${owners}")
        string(APPEND refused "\n  ${source}: <${header}> (${library}) belongs to ${owners}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(refused)
  message(FATAL_ERROR "Headers included outside the folders that own them (cmake/IncludeRules.cmake, "
                      "HACKING.md \"The rooms of platform/\"):${refused}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
