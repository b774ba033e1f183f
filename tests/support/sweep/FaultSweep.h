#pragma once
// Fault sweeps: a scenario is run again and again with the 1st, 2nd, 3rd ...
// call of one client function failing, until a run ends with the fault
// still pending. Every run that met the fault must end in an exception of
// the system's tree, leak nothing, and leave the datastore either usable or
// cleanly disconnected; the run that met none must succeed.
#include <functional>
#include <string>

class tqDatastore;

namespace sweep {

// The failure to inject: the client function and the diagnostics it
// reports instead of running (SQLSTATE and native code; an OCI function
// takes the Oracle error number as the native code).
struct Fault {
    std::string function;
    std::string sqlState = "57011";
    int nativeError = -904;
    std::string message = "injected failure";
};

struct Scenario {
    std::string name;
    std::function<void()> prepare;   // before each run, with no fault armed (optional)
    std::function<void()> run;       // the work the fault falls into
    std::function<void()> verify;    // after each run, with no fault armed: the state is sound
    std::function<void()> cleanUp;   // after verify (optional)
};

// Sweeps `scenario` under `fault`; returns its number of fault points (runs
// in which the fault fired) and reports it on standard output and as the
// test's property "faultPoints.<scenario>.<function>". Failures are added to the
// running test, each naming the fault point.
int run(const Scenario& scenario, const Fault& fault);

// The check most verify steps make: a connected datastore runs `use`
// without an exception; a disconnected one refuses `use` with an exception
// of the system's tree.
void expectUsableOrDisconnected(tqDatastore& datastore, const std::function<void()>& use);

}  // namespace sweep
