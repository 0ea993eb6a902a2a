// What tests need to know of the system they run on, so that one table of cases serves both
// Linux and Windows: the error codes of the failures they bring about (errno values on
// Linux, Win32 error codes on Windows, as the file helpers report them), and where the
// user's data folder comes from.
#pragma once

// Each system's facts in its own folder, where its headers may be included.
#ifdef _WIN32
#include "harness/windows/SystemFacts.h"
#else
#include "harness/posix/SystemFacts.h"
#endif
