# CMake toolchain for the Windows x64 build: Debian 12's mingw-w64 cross compilers, the
# posix thread flavour (std::thread, std::jthread and std::mutex need it).
#
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH="$(tools/windows-deps.sh)"
#
# tools/windows-deps.sh builds the libraries into that prefix with this same file; it keys
# the prefix on this file's contents, so any change here rebuilds them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# ar, ranlib, strip and objdump CMake finds by itself beside the compiler, with its prefix.

# Headers, libraries and CMake packages come only from the mingw-w64 system folder and the
# prefixes given in CMAKE_PREFIX_PATH, never from the Linux host; programs (nasm, pkg-config,
# the code generators) come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config would otherwise offer the host's .pc files. Unless the caller chose its own
# search path, it sees those of the same folders as above.
if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(_snezhki_pc_dirs /usr/x86_64-w64-mingw32/lib/pkgconfig)
  foreach(_snezhki_dir IN LISTS CMAKE_PREFIX_PATH)
    list(APPEND _snezhki_pc_dirs "${_snezhki_dir}/lib/pkgconfig")
  endforeach()
  string(REPLACE ";" ":" _snezhki_pc_dirs "${_snezhki_pc_dirs}")
  set(ENV{PKG_CONFIG_LIBDIR} "${_snezhki_pc_dirs}")
  unset(_snezhki_dir)
  unset(_snezhki_pc_dirs)
endif()

# Windows programs that the build or ctest runs (gtest_discover_tests, add_test) go through
# wine by way of tools/wine-run.sh, which keeps ctest from waiting for wine's helper
# processes. A CMAKE_CROSSCOMPILING_EMULATOR given on the command line wins.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  get_filename_component(_snezhki_wine_run "${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh"
                         ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${_snezhki_wine_run}")
  unset(_snezhki_wine_run)
endif()
