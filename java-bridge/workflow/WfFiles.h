#pragma once
// Definition import and export: the definition and log files in the working
// folder and the engine's import/export tool, started with an argument
// vector, never through a shell.
#include <string>
#include <vector>

#include "WfBridge.h"

namespace wfb {

// A file name from Java that stays inside the working folder: not empty, no
// "/" and no "..".
bool plainFileName(const std::string& name);

// The tool's arguments (its name first). The password is not among them:
// "-P" has the tool read it from its standard input, as runTool hands it
// over, so that it never shows in the process list. Import options are
// split at blanks; an empty -c value leaves out both "-c" and the value.
std::vector<std::string> importArguments(const std::string& user, const std::string& vxlPath,
                                         const std::string& options, const std::string& logPath);
std::vector<std::string> exportArguments(const std::string& user, const std::string& vxlPath,
                                         const std::string& cValue, const std::string& logPath);

// Runs the tool with `password` on its standard input; the copies of the
// arguments and the password are wiped. The tool's exit code; -1 when it
// cannot be started or did not end normally.
int runTool(const std::vector<std::string>& argv, const std::string& password);

class VxlRun {
public:
    ~VxlRun();
    // The folder, the two paths and the logon texts; false when the call has
    // already been reported.
    bool prepare(Java& j, jstring vxl, jstring log, jstring user, jstring password, jobject result, jobject service);
    void importVxl(Java& j, const std::string& options, jobject result, jobject service);
    void exportVxl(Java& j, const std::string& cValue, jobject result, jobject service);

private:
    std::string _vxlPath;
    std::string _logPath;
    std::string _user;
    std::string _password;
};

}  // namespace wfb
