# Hardening, as Debian builds its own packages (dpkg-buildflags), so that the package made
# from our Release build needs nothing more from whoever builds it:
#
#   -fstack-protector-strong            every build type, every compiler that takes it.
#   -D_FORTIFY_SOURCE=2                 glibc's checked string and memory functions: only
#                                       where the compiler optimises (the checks need the
#                                       optimiser's object sizes; at -O0 glibc warns and does
#                                       nothing), and never with the sanitizers, whose own
#                                       checks it would bypass. So the optimised test build
#                                       runs the tests with it.
#   -Wl,-z,relro -Wl,-z,now             full RELRO: every relocation resolved at start, then
#                                       made read-only. ELF only: a PE linker has no such thing.
#
# WebAssembly gets none of them: its calls return through the engine's own stack, which no
# store into memory reaches, so there is no return address to protect (and Emscripten's C
# library has no stack guard to link against); that library, musl, has no checked functions
# for _FORTIFY_SOURCE; and a .wasm file is not ELF.
#
# Only C and C++ get the compile flags; the assembler source of the embedded pictures needs
# none. A packager's own choice in CMAKE_C_FLAGS/CMAKE_CXX_FLAGS (say _FORTIFY_SOURCE=3) wins:
# then we add nothing of that kind ourselves.
if(EMSCRIPTEN)
  return()
endif()
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
set(snezhki_c_cxx $<COMPILE_LANGUAGE:C,CXX>)
set(snezhki_packager_flags "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")

if(NOT snezhki_packager_flags MATCHES "stack-protector")
  check_cxx_compiler_flag(-fstack-protector-strong SNEZHKI_HAVE_STACK_PROTECTOR)
  if(SNEZHKI_HAVE_STACK_PROTECTOR)
    add_compile_options($<${snezhki_c_cxx}:-fstack-protector-strong>)
    # MinGW-w64 before version 11 keeps the stack checks, and the fortified functions, in
    # GCC's libssp, which its driver links only when the link is given the flag too.
    if(MINGW)
      add_link_options(-fstack-protector-strong)
    endif()
  endif()
endif()

if(NOT SNEZHKI_SANITIZE AND NOT snezhki_packager_flags MATCHES "_FORTIFY_SOURCE")
  # -U first: some compilers define it already (Ubuntu's gcc does), and a redefinition is
  # warned of, which -Werror makes an error.
  set(snezhki_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_options($<$<AND:${snezhki_c_cxx},${snezhki_optimised}>:-U_FORTIFY_SOURCE>
                      $<$<AND:${snezhki_c_cxx},${snezhki_optimised}>:-D_FORTIFY_SOURCE=2>)
endif()

if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  check_linker_flag(CXX LINKER:-z,relro,-z,now SNEZHKI_HAVE_FULL_RELRO)
  if(SNEZHKI_HAVE_FULL_RELRO)
    add_link_options(LINKER:-z,relro,-z,now)
  endif()
endif()
