# The systems the game builds for, one entry each. Everything the build does differently for a
# system comes from its entry here: the folders it takes for each concern, and the few facts of
# the system the build needs. Whatever is not named here is the same code on every system.
#
#   snezhki_system(NAME CMAKE_SYSTEM_NAME
#     OBJECTS elf|coff|wasm  the object format of the embedded pictures (assets/CMakeLists.txt)
#     LIBRARIES pkg-config|prefix
#                            where the third-party libraries come from: the system's own
#                            -dev packages, or a prefix of static libraries built from Debian's
#                            sources (cmake/Dependencies.cmake)
#     SERVICES ...           in platform/services/: files, the data folder, fonts
#     DESKTOP ...            in platform/desktop/: the loop, where the system drives it
#     SDL ...                in platform/sdl/: what the SDL backend needs below SDL; a
#                            sanitizer/ folder in it goes into every sanitizer build's program
#     SHELL ...              in shell/: the program's entry, where it is not shell/main.cpp
#     HARNESS ...            in harness/: scratch folders, file faults, other processes
#     TESTS ...              in tests/: a folder whose Tests.cmake adds what only this system
#                            tests, included before the suites
#     SYSTEM_LIBRARIES ...   the system's own libraries that the services and the harness call
#     SDL_DEFINITIONS ...    what every user of SDL's headers defines on this system
#     PROGRAM_SETUP ...      functions that each test and tool program goes through, to run
#                            where the system runs such programs (snezhki_helper_program)
#
# A folder name takes every *.cpp in that folder; a path ending in .cpp takes that one file
# (the web's files are the POSIX ones, on Emscripten's file system). SNEZHKI_SYSTEM is then the
# entry of the system being built for, and SNEZHKI_SYSTEM_<KEYWORD> its values.
set(snezhki_system_keywords OBJECTS LIBRARIES SERVICES DESKTOP SDL SHELL HARNESS TESTS SYSTEM_LIBRARIES
    SDL_DEFINITIONS PROGRAM_SETUP)
set(snezhki_systems "")

macro(snezhki_system name system_name)
  list(APPEND snezhki_systems ${name})
  cmake_parse_arguments(snezhki_entry "" "" "${snezhki_system_keywords}" ${ARGN})
  if(snezhki_entry_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "cmake/Systems.cmake: the entry of ${name} has \"${snezhki_entry_UNPARSED_ARGUMENTS}\", "
                        "which is none of ${snezhki_system_keywords}")
  endif()
  if(CMAKE_SYSTEM_NAME STREQUAL "${system_name}")
    set(SNEZHKI_SYSTEM ${name})
    foreach(keyword IN LISTS snezhki_system_keywords)
      set(SNEZHKI_SYSTEM_${keyword} ${snezhki_entry_${keyword}})
    endforeach()
  endif()
endmacro()

#              name     CMAKE_SYSTEM_NAME
snezhki_system(linux    Linux
  OBJECTS elf  LIBRARIES pkg-config
  SERVICES posix  SDL x11  HARNESS posix)
snezhki_system(windows  Windows
  OBJECTS coff  LIBRARIES prefix
  SERVICES windows  SDL windows  HARNESS windows  TESTS e2e/windows
  SYSTEM_LIBRARIES shell32 ole32 advapi32
  # Our programs have their own main(); SDL.h would otherwise rename it for SDL2main.
  SDL_DEFINITIONS SDL_MAIN_HANDLED)
snezhki_system(web      Emscripten
  OBJECTS wasm  LIBRARIES prefix
  SERVICES web posix/Files.cpp  DESKTOP web  SDL web  SHELL web
  HARNESS web posix/ScratchFolder.cpp posix/BytesRead.cpp  TESTS web
  PROGRAM_SETUP snezhki_node_program)

if(NOT SNEZHKI_SYSTEM)
  message(FATAL_ERROR "Снежки builds for ${snezhki_systems}, not for ${CMAKE_SYSTEM_NAME}: give the "
                      "system an entry in cmake/Systems.cmake (HACKING.md, \"To add a system\")")
endif()

# snezhki_system_sources(OUT KEYWORD FOLDER): the sources the system's entry names under KEYWORD,
# below FOLDER.
function(snezhki_system_sources out keyword folder)
  set(sources "")
  foreach(entry IN LISTS SNEZHKI_SYSTEM_${keyword})
    if(entry MATCHES "\\.cpp$")
      list(APPEND sources ${folder}/${entry})
    else()
      file(GLOB found CONFIGURE_DEPENDS ${folder}/${entry}/*.cpp)
      list(APPEND sources ${found})
    endif()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# snezhki_room_sources(OUT ROOM): a room of platform/ for this system, every *.cpp in
# platform/ROOM and what the system's entry names for it (SERVICES, DESKTOP, SDL).
function(snezhki_room_sources out room)
  set(folder ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../platform/${room})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  string(TOUPPER ${room} keyword)
  if(keyword IN_LIST snezhki_system_keywords)
    snezhki_system_sources(system_sources ${keyword} ${folder})
    list(APPEND sources ${system_sources})
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# snezhki_helper_program(TARGET): a test or tool program, made to run where this system runs
# such programs (PROGRAM_SETUP).
function(snezhki_helper_program target)
  foreach(setup IN LISTS SNEZHKI_SYSTEM_PROGRAM_SETUP)
    cmake_language(CALL ${setup} ${target})
  endforeach()
endfunction()
