// What tests need to know of the web build's system (harness/SystemFacts.h): its C library is
// POSIX's, on the machine's own files under node.
#pragma once

#include "harness/posix/SystemFacts.h"
