# The game's third-party libraries, under names of our own that mean the same on every system:
#   Snezhki::SDL2, Snezhki::SDL2_ttf   window, events, clock, BMP reader; the text renderer
#   Snezhki::Fonts                     the system's font lookup (fontconfig; nothing on Windows,
#                                      whose fonts are found through the registry)
#   Snezhki::X11                       Xlib for the X11-only parts of the SDL backend (Linux;
#                                      nothing elsewhere)
#   JPEG::JPEG                         libjpeg, from CMake's own FindJPEG
# Where they come from is the LIBRARIES of the system's entry (cmake/Systems.cmake). pkg-config:
# the system's own -dev packages (Debian's, on Linux). prefix: static libraries built from
# Debian's source packages (tools/windows-deps.sh, tools/web-deps.sh) and found through their
# CMake packages, so that the Windows game is one .exe; the web's SDL2_ttf has no pkg-config
# file at all.
find_package(JPEG REQUIRED)
if(SNEZHKI_SYSTEM_LIBRARIES STREQUAL "prefix")
  find_package(SDL2 CONFIG REQUIRED)
  find_package(SDL2_ttf CONFIG REQUIRED)
  add_library(Snezhki::SDL2 INTERFACE IMPORTED)
  target_link_libraries(Snezhki::SDL2 INTERFACE SDL2::SDL2-static)
  add_library(Snezhki::SDL2_ttf INTERFACE IMPORTED)
  target_link_libraries(Snezhki::SDL2_ttf INTERFACE SDL2_ttf::SDL2_ttf-static)
  # No fontconfig: Windows' fonts are found through its registry (with the system's own
  # libraries, SYSTEM_LIBRARIES), a browser's face is the DejaVu Sans the page brings along.
  add_library(Snezhki::Fonts INTERFACE IMPORTED)
  add_library(Snezhki::X11 INTERFACE IMPORTED)
elseif(SNEZHKI_SYSTEM_LIBRARIES STREQUAL "pkg-config")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  # Xlib, to ask the X server whether it can give OpenGL a graphics device, and for the few
  # window manager matters SDL leaves alone.
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  add_library(Snezhki::SDL2 INTERFACE IMPORTED)
  target_link_libraries(Snezhki::SDL2 INTERFACE PkgConfig::SDL2)
  add_library(Snezhki::SDL2_ttf INTERFACE IMPORTED)
  target_link_libraries(Snezhki::SDL2_ttf INTERFACE PkgConfig::SDL2_TTF)
  add_library(Snezhki::Fonts INTERFACE IMPORTED)
  target_link_libraries(Snezhki::Fonts INTERFACE PkgConfig::FONTCONFIG)
  add_library(Snezhki::X11 INTERFACE IMPORTED)
  target_link_libraries(Snezhki::X11 INTERFACE PkgConfig::X11)
else()
  message(FATAL_ERROR "cmake/Systems.cmake: LIBRARIES is pkg-config or prefix, not \"${SNEZHKI_SYSTEM_LIBRARIES}\"")
endif()
# What every user of SDL's headers defines on this system (SDL_DEFINITIONS).
if(SNEZHKI_SYSTEM_SDL_DEFINITIONS)
  target_compile_definitions(Snezhki::SDL2 INTERFACE ${SNEZHKI_SYSTEM_SDL_DEFINITIONS})
endif()

# DejaVu Sans (fonts-dejavu-core): the face the Windows program carries beside it, and the one
# the reference replays draw their score lines with on every machine.
find_file(SNEZHKI_FALLBACK_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Where tools/windows-deps.sh or tools/web-deps.sh kept each library's licence and Debian's
# copyright file (share/licenses/<source package> in the prefix): for the packages and the
# site, which must carry them.
function(snezhki_library_licences out)
  foreach(dir IN LISTS CMAKE_PREFIX_PATH)
    if(EXISTS ${dir}/share/licenses/libsdl2/LICENSE.txt)
      set(${out} ${dir}/share/licenses PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "No share/licenses/libsdl2 in CMAKE_PREFIX_PATH (${CMAKE_PREFIX_PATH}): what is "
                      "made of the libraries must carry their licences. Build them with "
                      "tools/windows-deps.sh or tools/web-deps.sh, which keep them.")
endfunction()
