#pragma once
// The console report of a benchmark program, followed by the figures that
// matter: each measured operation's time over its reference's, measured in
// the same run, beside the ratio it must stay within. Timings differ from
// machine to machine and from hour to hour; the ratio of two runs side by
// side does not.
//
// A program asked for N repetitions runs every benchmark once in each of N
// rounds, in random order within a round when interleaving is on, and
// reports for each pair the median of the N ratios of one round's subject
// to the same round's reference. A shared machine's load comes and goes in
// spells of seconds that can halve its speed; the two sides of one round
// run within the same spell, while medians taken of each side apart could
// each fall in a different one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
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

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : _ratios(std::move(ratios)) {}

    // The machine's description heads the first round only.
    bool ReportContext(const Context& context) override {
        if (_contextShown) return true;
        _contextShown = true;
        return ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            std::string name = run.run_name.str();
            auto found = _runs.find(name);
            if (found == _runs.end()) {
                _order.push_back(name);
                found = _runs.emplace(name, std::vector<Round>()).first;
            }
            std::vector<Round>& rounds = found->second;
            if (rounds.size() <= _round) rounds.resize(_round + 1);
            rounds[_round].real.push_back(run.GetAdjustedRealTime());
            rounds[_round].cpu.push_back(run.GetAdjustedCPUTime());
        }
    }

    void startRound(size_t round) { _round = round; }

    // The median over the rounds of `subject`'s time over `reference`'s in
    // the same round (a benchmark repeated within a round counts by its
    // median there); 0 when the two never ran in one round.
    double ratio(const std::string& subject, const std::string& reference, bool cpuTime) const {
        auto s = _runs.find(subject);
        auto r = _runs.find(reference);
        if (s == _runs.end() || r == _runs.end()) return 0;
        std::vector<double> ratios;
        for (size_t i = 0; i < s->second.size() && i < r->second.size(); ++i) {
            double top = median(cpuTime ? s->second[i].cpu : s->second[i].real);
            double bottom = median(cpuTime ? r->second[i].cpu : r->second[i].real);
            if (top > 0 && bottom > 0) ratios.push_back(top / bottom);
        }
        return median(ratios);
    }

    // The median over the rounds of `subject`'s time less `reference`'s in
    // the same round, in the report's unit; 0 when the two never ran in one
    // round.
    double difference(const std::string& subject, const std::string& reference, bool cpuTime) const {
        auto s = _runs.find(subject);
        auto r = _runs.find(reference);
        if (s == _runs.end() || r == _runs.end()) return 0;
        std::vector<double> differences;
        for (size_t i = 0; i < s->second.size() && i < r->second.size(); ++i) {
            const std::vector<double>& top = cpuTime ? s->second[i].cpu : s->second[i].real;
            const std::vector<double>& bottom = cpuTime ? r->second[i].cpu : r->second[i].real;
            if (!top.empty() && !bottom.empty()) differences.push_back(median(top) - median(bottom));
        }
        return median(differences);
    }

    // What a program prints after a row's bound (a column of its own, with
    // its leading blanks); nothing by default.
    virtual std::string note(const std::string& subject, const std::string& reference, bool cpuTime) const {
        (void)subject, (void)reference, (void)cpuTime;
        return "";
    }

    // The table of ratios, after the last round.
    virtual void printRatios() {
        std::ostream& out = GetOutputStream();
        char line[256];
        std::snprintf(line, sizeof line, "\n%-50s %-28s %7s %8s\n", "subject", "reference", "ratio",
                      "at most");
        out << line;
        for (const Ratio& ratio : _ratios) {
            for (const std::string& name : _order) {
                if (name.compare(0, ratio.subject.size(), ratio.subject) != 0) continue;
                std::string rest = name.substr(ratio.subject.size());
                if (!rest.empty() && rest[0] != '/') continue;
                double value = this->ratio(name, ratio.reference + rest, ratio.cpuTime);
                if (value <= 0) continue;
                char bound[16] = "      -";
                if (ratio.limit > 0) std::snprintf(bound, sizeof bound, "%7.2fx", ratio.limit);
                const std::string more = note(name, ratio.reference + rest, ratio.cpuTime);
                std::snprintf(line, sizeof line, "%-50s %-28s %6.2fx %8s%s%s%s\n", name.c_str(),
                              ratio.reference.c_str(), value, bound, more.c_str(), ratio.cpuTime ? " (CPU)" : "",
                              ratio.limit > 0 && value > ratio.limit ? "  over" : "");
                out << line;
            }
        }
        out.flush();
    }

private:
    struct Round {
        std::vector<double> real;  // in the report's unit
        std::vector<double> cpu;
    };

    std::vector<Ratio> _ratios;
    std::vector<std::string> _order;  // run names as they first ran
    std::map<std::string, std::vector<Round>> _runs;
    size_t _round = 0;
    bool _contextShown = false;
};

// Initialises the benchmark library with `defaults` put before the command
// line's flags, which win over them. Returns the number of rounds to run
// (the repetitions asked for; the library itself is told to run each
// benchmark once a round), or 0, with the reason printed, when the command
// line holds a flag the library does not know.
inline int initializeWithDefaults(int argc, char** argv, std::vector<std::string>& defaults) {
    static const char kRepetitions[] = "--benchmark_repetitions=";
    static const char kListing[] = "--benchmark_list_tests";
    static char once[] = "--benchmark_repetitions=1";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, defaults.size(), nullptr);
    for (size_t i = 0; i < defaults.size(); ++i) args[i + 1] = defaults[i].data();
    int rounds = 1;
    bool listing = false;
    for (char*& arg : args) {
        if (std::strncmp(arg, kRepetitions, sizeof kRepetitions - 1) == 0) {
            rounds = std::max(1, std::atoi(arg + sizeof kRepetitions - 1));
            arg = once;
        }
        if (std::strncmp(arg, kListing, sizeof kListing - 1) == 0) listing = true;
    }
    argc = static_cast<int>(args.size());
    benchmark::Initialize(&argc, args.data());
    if (benchmark::ReportUnrecognizedArguments(argc, args.data())) return 0;
    return listing ? 1 : rounds;
}

// The body of main() for a program with a reporter of its own (one that
// prints more after the ratios). `defaults` are flags put before the
// command line's, which win over them; a program that gives no count of
// repetitions runs five rounds, each in random order, so that every ratio
// is a median of pairs run side by side. Returns main()'s exit status.
inline int runWithReporter(int argc, char** argv, RatioReporter& reporter, std::vector<std::string> defaults = {}) {
    bool counted = std::any_of(defaults.begin(), defaults.end(), [](const std::string& flag) {
        return flag.rfind("--benchmark_repetitions=", 0) == 0;
    });
    if (!counted) {
        defaults.insert(defaults.begin(),
                        {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
    }
    int rounds = initializeWithDefaults(argc, argv, defaults);
    if (rounds == 0) return 1;
    for (int round = 0; round < rounds; ++round) {
        reporter.startRound(static_cast<size_t>(round));
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

// The body of main() for a program whose ratios are reported, as above.
inline int runWithRatios(int argc, char** argv, std::vector<Ratio> ratios,
                         std::vector<std::string> defaults = {}) {
    RatioReporter reporter(std::move(ratios));
    return runWithReporter(argc, argv, reporter, std::move(defaults));
}

}  // namespace bench
