/*
 * Prints the usual console table while copying one time per benchmark into a map by name, which
 * goes to the caller's summary after the last run. ByCase regroups that map so that a summary can
 * set contenders side by side.
 */
#include "bench/Reporter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class TMedianReporter : public benchmark::ConsoleReporter {
 public:
  explicit TMedianReporter(const std::function<void(const TMedians&)>& Summary) : FSummary(Summary) {}

  void ReportRuns(const std::vector<Run>& Reports) override {
    ConsoleReporter::ReportRuns(Reports);
    for (const Run& r : Reports) {
      // With five repetitions the single runs are passed over and their median aggregate is taken;
      // a benchmark run once has no aggregate, so its own run counts.
      const bool wanted = r.run_type == Run::RT_Iteration ? r.repetitions <= 1 : r.aggregate_name == "median";
      if (!wanted || r.error_occurred) continue;
      TMedian& median =
          FMedians[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)];
      median.Real = r.GetAdjustedRealTime();
      median.CPU = r.GetAdjustedCPUTime();
      for (const auto& [name, counter] : r.counters) median.Counters[name] = double(counter);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    FSummary(FMedians);
  }

 private:
  // Only a reference: the function must outlive the reporter, as RunBenchmarks' parameter does.
  const std::function<void(const TMedians&)>& FSummary;
  TMedians FMedians;
};

}  // namespace

double TMedian::Counter(const std::string& Name, double Otherwise) const {
  const auto found = Counters.find(Name);
  return found != Counters.end() ? found->second : Otherwise;
}

std::map<std::string, TMedians> ByCase(const TMedians& Medians) {
  std::map<std::string, TMedians> cases;
  for (const auto& [name, median] : Medians) {
    // The last slash splits: "hills/real/ours" gives case "hills/real", contender "ours".
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
      cases[name][""] = median;
    } else {
      cases[name.substr(0, slash)][name.substr(slash + 1)] = median;
    }
  }
  return cases;
}

int RunBenchmarks(int& Argc, char** Argv, const std::function<void(const TMedians&)>& Summary) {
  // Removes the library's own flags from Argv, so the check below sees only the rest.
  benchmark::Initialize(&Argc, Argv);
  if (benchmark::ReportUnrecognizedArguments(Argc, Argv)) return 1;
  TMedianReporter reporter(Summary);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
