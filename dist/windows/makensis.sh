#!/bin/sh
# makensis for CPack, making a 64-bit installer. The installer that makensis makes by default
# is a 32-bit program, which a 64-bit-only Windows (or wine) cannot run. CPack cannot pass an
# option with a space in it, so the target comes from here.
#
# No file's date goes into the installer either: NSIS would keep each one's (SetDateSave), and
# the files CPack stages, and the page settings it writes, bear the time of the build, so two
# builds of the same source would differ. The installed files take the time they are
# installed, as any file a program writes does. Given before the script, it holds for every
# file in it.
exec makensis "-XTarget amd64-unicode" "-XSetDateSave off" "$@"
