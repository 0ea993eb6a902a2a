// What LeakSanitizer is not to report, for the sanitizer build's programs on the SDL backend
// (platform/CMakeLists.txt links this into them, and into nothing else). The sanitizer asks
// for the list itself, so a run needs no LSAN_OPTIONS.
//
// libdbus: SDL_Init asks the session bus about the screen saver and input methods, and
// libdbus keeps 1032 bytes of its own for the life of the process that no call of SDL can
// free (dbus_shutdown would, but SDL does not call it, and calling it ourselves would end the
// bus for any other library of the process). It is the library's, not ours, and it is once
// per process; nothing of ours is on the list.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
