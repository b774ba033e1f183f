// Many client processes against one library server and two resource
// managers: the mixed work of vlohostload (adds with a part on each
// manager, finds, retrieves, versioned updates, contended check-outs, text
// search, queries, routing, deletes) from 1, 2, 4, 8 and 16 client
// processes of one thread each, for a fixed time a step, on one server
// that grows from step to step. Each step prints the answered calls a
// second and the p50 and p99 latency of an add and of a find; the ratios
// that matter are the throughput at 8 clients over that at 1, and an
// add's p99 over its p50.
//
// Two kinds side by side:
// - the reference: the SQLite kind on this one host (the library server
//   in a file every client process opens, both managers on the loopback),
//   printed without a goal: one database-wide write lock serialises its
//   writers;
// - the PostgreSQL kind on the rig of scripts/many-hosts.sh (the server,
//   the managers and the clients each in a network namespace of their
//   own), with its goals: 8 clients at least 3x the throughput of 1, an
//   add's p99 under 10x its p50. Where the rig cannot make that kind (no
//   root, or a build without it) its rows say so.
//
// Each rig's steps are then repeated with 20 ms, give or take 5, each way
// on every client host's link: the exchanges with the managers open a
// connection each, so a round trip weighs on every call. The SQLite kind
// does so on the rig too, its clients on the server's host (its link the
// one delayed), without a goal.
//
// VLO_HOSTS_BENCH_SECONDS sets the seconds a step (8).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "HostLog.h"
#include "LocalRig.h"

#ifndef VLO_BENCH_BIN_DIR
#define VLO_BENCH_BIN_DIR ""
#endif
#ifndef VLO_SOURCE_DIR
#define VLO_SOURCE_DIR ""
#endif

namespace {

constexpr long kClients[] = {1, 2, 4, 8, 16};

struct Step {
    long clients = 0;
    double opsPerSecond = 0;
    long failed = 0;
    long long addP50 = 0, addP99 = 0, findP50 = 0, findP99 = 0;   // microseconds
};

Step figuresOf(const std::string& logs, long clients, long seconds) {
    Step s;
    s.clients = clients;
    std::vector<long long> adds, finds;
    long answered = 0;
    for (const hostload::Entry& e : hostload::readFolder(logs)) {
        if (e.op == "connect" || e.op == "disconnect") continue;
        if (!e.ok()) {
            ++s.failed;
            continue;
        }
        ++answered;
        if (e.op == "add") adds.push_back(e.micros);
        if (e.op == "find") finds.push_back(e.micros);
    }
    s.opsPerSecond = static_cast<double>(answered) / static_cast<double>(seconds);
    s.addP50 = hostload::percentile(adds, 50);
    s.addP99 = hostload::percentile(adds, 99);
    s.findP50 = hostload::percentile(finds, 50);
    s.findP99 = hostload::percentile(finds, 99);
    return s;
}

// The SQLite kind on this host.
std::vector<Step> referenceSteps(long seconds) {
    hostload::LocalRig rig(VLO_BENCH_BIN_DIR);
    std::cout << "SQLite kind on one host: library server " << rig.ls.file << ", managers on 127.0.0.1:"
              << rig.rm1->port() << " and :" << rig.rm2->port() << std::endl;
    std::vector<Step> steps;
    for (long clients : kClients) {
        const std::string logs = rig.dir + "/logs-" + std::to_string(clients);
        std::string printed;
        if (rig.load(logs, clients, 1, seconds, clients, printed) != 0)
            std::cout << "  a client process failed at " << clients << " clients: " << printed;
        steps.push_back(figuresOf(logs, clients, seconds));
    }
    return steps;
}

// Runs scripts/many-hosts.sh with `args` in the rig's settings (`kind`,
// its folder); answers its exit status and what it printed.
int rig(const std::string& kind, const std::vector<std::string>& args, const std::string& folder,
        std::string& printed) {
    const std::string bin = VLO_BENCH_BIN_DIR;
    std::vector<std::string> argv = {std::string(VLO_SOURCE_DIR) + "/scripts/many-hosts.sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    return hostload::runProgram(
        argv, {"VLO_HOSTS_KIND=" + kind, "VLO_HOSTS_DIR=" + folder, "VLO_HOSTS_BUILD=" + bin.substr(0, bin.rfind('/'))},
        "", printed);
}

// What the rig printed last, its "many-hosts: " taken off: the reason
// it gave for a skip.
std::string reasonIn(const std::string& printed) {
    const size_t at = printed.rfind("many-hosts: ");
    std::string why = at == std::string::npos ? printed : printed.substr(at + 12);
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return why;
}

// One table of figures: its name, its steps (none, with the reason, where
// they could not be had) and whether the goals apply.
struct Pass {
    std::string name;
    std::optional<std::vector<Step>> steps;
    std::string why;
    bool goals = false;
};

// The steps of a pass on the rig that is up in `folder`.
std::vector<Step> rigSteps(const std::string& kind, const std::string& folder, const std::string& tag, long seconds) {
    std::vector<Step> steps;
    std::string printed;
    for (long clients : kClients) {
        const std::string logs = folder + "/bench-logs-" + tag + "-" + std::to_string(clients);
        rig(kind, {"load", std::to_string(clients), "1", std::to_string(seconds), logs}, folder, printed);
        steps.push_back(figuresOf(logs, clients, seconds));
    }
    return steps;
}

// The rig of `kind`: its undelayed pass when `undelayed`, then its pass
// with every client host's link delayed (the delay taken off after).
std::vector<Pass> rigPasses(const std::string& kind, const std::vector<std::string>& clientHosts, bool undelayed,
                            bool goals, long seconds) {
    const std::string folder = "/tmp/vlo-many-hosts-bench-" + kind + "-" + std::to_string(getpid());
    Pass plain{kind, std::nullopt, "", goals}, delayed{kind + " delayed", std::nullopt, "", goals};
    std::string printed;
    const int rc = rig(kind, {"up"}, folder, printed);
    if (rc != 0 || printed.find("skipped:") != std::string::npos) {
        plain.why = delayed.why = reasonIn(printed);
        if (rc == 0) rig(kind, {"down"}, folder, printed);
    } else {
        if (undelayed) plain.steps = rigSteps(kind, folder, "plain", seconds);
        bool put = true;
        for (const std::string& host : clientHosts)
            if (put && (rig(kind, {"delay", host, "20", "5"}, folder, printed) != 0 ||
                        printed.find("skipped:") != std::string::npos)) {
                delayed.why = reasonIn(printed);
                put = false;
            }
        if (put) delayed.steps = rigSteps(kind, folder, "delayed", seconds);
        for (const std::string& host : clientHosts) rig(kind, {"clear", host}, folder, printed);
        rig(kind, {"down"}, folder, printed);
    }
    std::vector<Pass> passes;
    if (undelayed) passes.push_back(std::move(plain));
    passes.push_back(std::move(delayed));
    return passes;
}

void printSteps(const std::string& kind, const std::vector<Step>& steps) {
    std::printf("\n%-16s %8s %10s %7s %12s %12s %12s %12s\n", kind.c_str(), "clients", "calls/s", "failed",
                "add p50 ms", "add p99 ms", "find p50 ms", "find p99 ms");
    for (const Step& s : steps)
        std::printf("%-16s %8ld %10.1f %7ld %12.2f %12.2f %12.2f %12.2f\n", "", s.clients, s.opsPerSecond, s.failed,
                    static_cast<double>(s.addP50) / 1000, static_cast<double>(s.addP99) / 1000,
                    static_cast<double>(s.findP50) / 1000, static_cast<double>(s.findP99) / 1000);
}

const Step& at(const std::vector<Step>& steps, long clients) {
    for (const Step& s : steps)
        if (s.clients == clients) return s;
    return steps.front();
}

// One ratio line; a bound of 0 is printed without a goal. `atMost` says
// which side of the bound is over it.
void ratioLine(const std::string& subject, const std::string& reference, double ratio, double bound, bool atMost) {
    char goal[16] = "";
    if (bound > 0) std::snprintf(goal, sizeof goal, "%7.2fx", bound);
    const bool over = bound > 0 && (atMost ? ratio > bound : ratio < bound);
    std::printf("%-50s %-28s %6.2fx %8s%s\n", subject.c_str(), reference.c_str(), ratio, goal, over ? "  over" : "");
}

void ratios(const std::string& kind, const std::vector<Step>& steps, bool goals) {
    const Step &one = at(steps, 1), &eight = at(steps, 8);
    ratioLine(kind + ": calls/s at 8 clients", "calls/s at 1 client",
              one.opsPerSecond > 0 ? eight.opsPerSecond / one.opsPerSecond : 0, goals ? 3.0 : 0, false);
    for (const Step& s : steps)
        ratioLine(kind + ": add p99 at " + std::to_string(s.clients) + " clients", "add p50",
                  s.addP50 > 0 ? static_cast<double>(s.addP99) / static_cast<double>(s.addP50) : 0, goals ? 10.0 : 0,
                  true);
}

}  // namespace

int main() {
    const char* setting = std::getenv("VLO_HOSTS_BENCH_SECONDS");
    const long seconds = setting != nullptr && std::atol(setting) > 0 ? std::atol(setting) : 8;
    try {
        std::vector<Pass> passes = {Pass{"sqlite", referenceSteps(seconds), "", false}};
        // The SQLite kind's clients run on the server's host: its link is
        // the one between them and the managers.
        for (Pass& p : rigPasses("sqlite", {"ls"}, false, false, seconds)) passes.push_back(std::move(p));
        for (Pass& p : rigPasses("postgres", {"c1", "c2", "c3", "c4"}, true, true, seconds))
            passes.push_back(std::move(p));
        // The ratios first, then the figures they come from: run-all shows
        // what follows the ratios' header.
        std::printf("\n%-50s %-28s %7s %8s\n", "subject", "reference", "ratio", "bound");
        for (const Pass& p : passes)
            if (p.steps) ratios(p.name, *p.steps, p.goals);
            else std::printf("%s: its rows are not available here (%s)\n", p.name.c_str(), p.why.c_str());
        for (const Pass& p : passes)
            if (p.steps) printSteps(p.name, *p.steps);
    } catch (const std::exception& e) {
        std::cerr << "many_hosts_bench: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
