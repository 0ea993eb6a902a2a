# The include rules (cmake/IncludeRules.cmake) on trees of a few files each (cmake -P):
#   -DRULES=cmake/IncludeRules.cmake  -DROOT=the source folder  -DSCRATCH=a folder of its own
# Each header of a library outside the folders that own it is refused by name, in either
# spelling of SDL's, in quotes too; inside them it is taken; and the game's own tree passes.

# check(NAME EXPECTED FILE TEXT [FILE TEXT ...]): a tree of those files; EXPECTED is "taken", or
# the text the refusal must hold.
function(check name expected)
  set(tree ${SCRATCH}/${name})
  file(REMOVE_RECURSE ${tree})
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files file text)
    file(WRITE ${tree}/${file} "${text}\n")
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${RULES} RESULT_VARIABLE status
                  ERROR_VARIABLE said OUTPUT_QUIET)
  if(expected STREQUAL "taken")
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${name}: refused, should be taken:\n${said}")
    endif()
    return()
  endif()
  if(status EQUAL 0)
    message(FATAL_ERROR "${name}: taken, should be refused")
  endif()
  string(FIND "${said}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: refused, but without \"${expected}\":\n${said}")
  endif()
endfunction()

check(sdl2-in-engine "engine/Sprite.cpp: <SDL2/SDL.h> (SDL)" engine/Sprite.cpp "#include <SDL2/SDL.h>")
check(sdl-in-game "game/Actors.h: <SDL.h> (SDL)" game/Actors.h "  #  include <SDL.h>")
check(sdl-quoted-in-desktop "platform/desktop/Application.cpp: <SDL.h> (SDL)"
      platform/desktop/Application.cpp "#include \"SDL.h\"")
check(ttf-in-shell "shell/ScoreLine.cpp: <SDL_ttf.h> (SDL)" shell/ScoreLine.cpp "#include <SDL_ttf.h>")
check(jpeg-in-desktop "platform/desktop/Picture.cpp: <jpeglib.h> (libjpeg)"
      platform/desktop/Picture.cpp "#include <jpeglib.h>")
check(xlib-in-window "platform/window/PointerTracker.cpp: <X11/Xlib.h> (Xlib)"
      platform/window/PointerTracker.cpp "#include <X11/Xlib.h>")
check(win32-in-harness "harness/ScratchFolder.cpp: <windows.h> (Win32)" harness/ScratchFolder.cpp
      "#include <windows.h>")
check(emscripten-in-shell "shell/web/main.cpp: <emscripten.h> (Emscripten)" shell/web/main.cpp
      "#include <emscripten.h>")
check(fontconfig-in-pixels "platform/pixels/Canvas.cpp: <fontconfig/fontconfig.h> (fontconfig)"
      platform/pixels/Canvas.cpp "#include <fontconfig/fontconfig.h>")
check(owners taken
      platform/sdl/SdlSystem.h "#include <SDL.h>"
      platform/sdl/x11/WindowSystem.cpp "#include <X11/Xlib.h>"
      platform/pixels/DecodeJPEG.cpp "#include <jpeglib.h>"
      platform/services/posix/FontFiles.cpp "#include <fontconfig/fontconfig.h>"
      platform/services/windows/Files.cpp "#include <windows.h>"
      platform/desktop/web/BrowserLoop.cpp "#include <emscripten.h>"
      engine/Sprite.cpp "#include <vector>\n#include \"platform/desktop/Display.h\"")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -P ${RULES} RESULT_VARIABLE status ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the game's own tree is refused:\n${said}")
endif()
