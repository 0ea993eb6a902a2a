#!/bin/sh
# makensis for CPack, making a 64-bit installer. The installer that makensis makes by default
# is a 32-bit program, which a 64-bit-only Windows (or wine) cannot run. CPack cannot pass an
# option with a space in it, so the target comes from here.
exec makensis "-XTarget amd64-unicode" "$@"
