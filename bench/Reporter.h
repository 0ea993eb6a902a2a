// What every benchmark program prints: Google Benchmark's console table, then a summary of its
// own, from the median of each benchmark's repetitions (or its one time, run once).
#pragma once

#include <functional>
#include <map>
#include <string>

struct TMedian {
  double Real = 0;  // per iteration, in the benchmark's unit
  double CPU = 0;
  std::map<std::string, double> Counters;  // the benchmark's own counters, by name

  // A counter, or Otherwise when the benchmark keeps none of that name.
  double Counter(const std::string& Name, double Otherwise) const;
};

// By the benchmark's name, "function" or "function/argument".
using TMedians = std::map<std::string, TMedian>;

// The medians by the name's last part (the contender: "ours", "SDL", ...) under the rest (the
// case); a name without "/" is a case with the contender "".
std::map<std::string, TMedians> ByCase(const TMedians& Medians);

// Initialises Google Benchmark with the command line, runs the benchmarks registered so far,
// then hands the medians to Summary. Returns main's status: 1 for arguments it does not know.
int RunBenchmarks(int& Argc, char** Argv, const std::function<void(const TMedians&)>& Summary);
