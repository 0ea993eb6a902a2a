// The bytes read so far as Linux counts them for the process (/proc/self/io). The web build's
// tests take it too: under node their files are the machine's own, read by node's process.
#include <fstream>
#include <string>

#include "harness/Processes.h"

std::optional<uint64_t> BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return std::nullopt;
}
