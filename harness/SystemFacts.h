// What tests need to know of the system they run on, so that one table of cases serves both
// Linux and Windows: the error codes of the failures they bring about (errno values on
// Linux, Win32 error codes on Windows, as the file helpers report them), and where the
// user's data folder comes from.
#pragma once

// Each system's facts are in the first folder of the HARNESS of its entry (cmake/Systems.cmake),
// where its headers may be included; the build names that folder's SystemFacts.h.
#include SNEZHKI_SYSTEM_FACTS
