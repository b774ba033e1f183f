#pragma once
// The console report of a benchmark program, followed by the figures that
// matter: each measured operation's time over its reference's, measured in
// the same run, beside the ratio it must stay within. Timings differ from
// machine to machine and from hour to hour; the ratio of two runs side by
// side does not.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ostream>
#include <map>
#include <string>
#include <vector>

namespace bench {

// `subject` and `reference` are benchmark function names; the two must be
// registered with the same arguments and thread counts, so that their runs
// pair up by the rest of the name ("/real_time/threads:4").
// With `cpuTime` the two are compared by processor time: on a machine shared
// with other work the real time also counts the waits for a processor. A
// `limit` of 0 prints the ratio without a goal.
struct Ratio {
    std::string subject;
    std::string reference;
    double limit;
    bool cpuTime = false;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : _ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the group; without, the
        // single run does.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            std::string name = run.run_name.str();
            if (!_times.count(name)) _order.push_back(name);
            _times[name] = run.GetAdjustedRealTime();
            _cpuTimes[name] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        char line[256];
        std::snprintf(line, sizeof line, "\n%-50s %-28s %7s %8s\n", "subject", "reference", "ratio",
                      "at most");
        out << line;
        for (const Ratio& ratio : _ratios) {
            const std::map<std::string, double>& times = ratio.cpuTime ? _cpuTimes : _times;
            for (const std::string& name : _order) {
                double time = times.at(name);
                if (name.compare(0, ratio.subject.size(), ratio.subject) != 0) continue;
                std::string rest = name.substr(ratio.subject.size());
                if (!rest.empty() && rest[0] != '/') continue;
                auto reference = times.find(ratio.reference + rest);
                if (reference == times.end() || reference->second <= 0) continue;
                double value = time / reference->second;
                char bound[16] = "      -";
                if (ratio.limit > 0) std::snprintf(bound, sizeof bound, "%7.2fx", ratio.limit);
                std::snprintf(line, sizeof line, "%-50s %-28s %6.2fx %8s%s%s\n", name.c_str(),
                              ratio.reference.c_str(), value, bound, ratio.cpuTime ? " (CPU)" : "",
                              ratio.limit > 0 && value > ratio.limit ? "  over" : "");
                out << line;
            }
        }
        out.flush();
    }

private:
    std::vector<Ratio> _ratios;
    std::vector<std::string> _order;        // run names as they ran
    std::map<std::string, double> _times;     // real time by run name, in the report's unit
    std::map<std::string, double> _cpuTimes;  // processor time by run name
};

// Initialises the benchmark library with `defaults` put before the command
// line's flags, which win over them; false, with the reason printed, when
// the command line holds a flag the library does not know.
inline bool initializeWithDefaults(int argc, char** argv, std::vector<std::string>& defaults) {
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, defaults.size(), nullptr);
    for (size_t i = 0; i < defaults.size(); ++i) args[i + 1] = defaults[i].data();
    argc = static_cast<int>(args.size());
    benchmark::Initialize(&argc, args.data());
    return !benchmark::ReportUnrecognizedArguments(argc, args.data());
}

// The body of main() for a program whose ratios are reported. `defaults` are
// flags put before the command line's, which win over them.
inline int runWithRatios(int argc, char** argv, std::vector<Ratio> ratios,
                         std::vector<std::string> defaults = {}) {
    if (!initializeWithDefaults(argc, argv, defaults)) return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
