# CMake toolchain for the web build: WebAssembly with Debian 12's emscripten as packaged, on
# its own prebuilt system libraries (emcc builds nothing on first use, and no port, which
# would download, is used). No threads: the program runs on the browser's main thread.
#
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-wasm32.cmake \
#         -DCMAKE_PREFIX_PATH="$(tools/web-deps.sh)"
#
# tools/web-deps.sh builds the libraries into that prefix with this same file; it keys the
# prefix on this file's contents, so any change here rebuilds them.

# The prefix first: Emscripten's own sysroot, which its file appends, has an
# sdl2-config.cmake that stands for its SDL port.
set(CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})

# Programs that the build or ctest runs (the tests, the frame tool) run under node. Its fetch,
# on by default since node 18, is what emscripten 3.1.6's loader takes for the browser's, and
# it cannot fetch a file path. One given on the command line wins.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(SNEZHKI_NODE node REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SNEZHKI_NODE} --no-experimental-fetch)
endif()

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# Emscripten's file names the C and C++ compilers as clang and skips asking them; the
# assembler (the embedded pictures' .S file) is the same emcc, as clang.
set(CMAKE_ASM_COMPILER_ID_RUN TRUE)
set(CMAKE_ASM_COMPILER_ID Clang)

# What emcc is run with, set here for the configure step's checks and through the launchers
# for every compile and link of the build, whoever starts it:
#   - Debian's Python, which the emscripten package runs on: a python3 found first on the
#     PATH may be a version manager's shim (pyenv's), which costs half a second a call;
#   - NODE_PATH for emcc's JavaScript passes, which load the acorn parser that Debian keeps in
#     /usr/share/nodejs, where a node from elsewhere (NodeSource's) does not look by itself.
set(_snezhki_emcc_env EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs)
set(ENV{EMSDK_PYTHON} /usr/bin/python3)
set(ENV{NODE_PATH} /usr/share/nodejs)
foreach(_snezhki_language C CXX)
  set(CMAKE_${_snezhki_language}_COMPILER_LAUNCHER env ${_snezhki_emcc_env})
  set(CMAKE_${_snezhki_language}_LINKER_LAUNCHER env ${_snezhki_emcc_env})
endforeach()
unset(_snezhki_language)
unset(_snezhki_emcc_env)

# C++ exceptions as WebAssembly's own (-fwasm-exceptions): no cost where nothing is thrown,
# where Emscripten's JavaScript exceptions route calls in reach of a handler through
# JavaScript. Every C++ library of the build must agree, so they are set here.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
