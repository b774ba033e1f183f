/*
 * Runs the engine's import/export tool on a definition file and a log file in the working folder,
 * and hands the file texts and the exit code back to Java. A native creates a VxlRun and calls
 * prepare first, which fills the paths and logon texts that importVxl and exportVxl then use. Both
 * build an argument vector and give it to runTool, which starts the tool and waits for it. A code
 * of 0 means the tool ended well and the files were read back.
 */
#include "WfFiles.h"

#include <sys/stat.h>

#include <cstdio>

#include "os/OsProcess.h"
#include "os/OsSpawn.h"
#include "os/OsWipe.h"

namespace wfb {

namespace {

// lstat does not follow a symbolic link, so a link whose target is gone still counts as existing
// and gets removed.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The whole file, up to its first NUL byte; false when it cannot be opened.
bool readWhole(const std::string& path, std::string& out) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return false;
    char buffer[8192];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    // A read error ends the loop just as the end of the file does; only a failed open gives false.
    fclose(f);
    size_t nul = out.find('\0');
    if (nul != std::string::npos) out.resize(nul);
    return true;
}

}  // namespace

bool plainFileName(const std::string& name) {
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "../a".
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

std::vector<std::string> importArguments(const std::string& user, const std::string& vxlPath,
                                         const std::string& options, const std::string& logPath) {
    std::vector<std::string> argv = {"zpaimpex", "-u", user, "-P", "-i", vxlPath};
    size_t at = 0;
    while (at < options.size()) {
        size_t end = options.find(' ', at);
        if (end == std::string::npos) end = options.size();
        // Runs of blanks give no empty arguments: "-o  -f" yields "-o" and "-f", because at the
        // second blank end equals at.
        if (end > at) argv.push_back(options.substr(at, end - at));
        at = end + 1;
    }
    argv.insert(argv.end(), {"-l", logPath});
    return argv;
}

std::vector<std::string> exportArguments(const std::string& user, const std::string& vxlPath,
                                         const std::string& cValue, const std::string& logPath) {
    std::vector<std::string> argv = {"zpaimpex", "-u", user, "-P", "-e", vxlPath};
    if (!cValue.empty()) argv.insert(argv.end(), {"-c", cValue});
    argv.insert(argv.end(), {"-l", logPath});
    return argv;
}

int runTool(const std::vector<std::string>& argv, const std::string& password) {
    os::ProgramStreams streams;
    streams.secretInput = password;
    pid_t child = 0;
    const int started = os::startProgram(argv, streams, child);
    // The copy in streams is wiped whether or not the start worked; the caller's password is left
    // to its owner.
    os::wipe(*streams.secretInput);
    if (started != 0) return -1;
    return os::waitProgram(child);
}

VxlRun::~VxlRun() { os::wipe(_password); }

bool VxlRun::prepare(Java& j, jstring vxl, jstring log, jstring user, jstring password, jobject result,
                     jobject service) {
    std::string root;
    // ORVANELUROOT must be set even when VLOVXLDIR names the folder.
    if (!os::findEnvironment("ORVANELUROOT", root)) {
        j.call(result, "setRC", "(I)V", jint(-1));
        return false;
    }
    std::string folder;
    if (!os::findEnvironment("VLOVXLDIR", folder)) folder = root;
    // An absent name becomes empty and fails the check below, while an absent user or password
    // goes on as empty text.
    std::string vxlName = j.text(vxl).value_or("");
    std::string logName = j.text(log).value_or("");
    _user = j.text(user).value_or("");
    _password = j.text(password).value_or("");
    // A name from Java never reaches outside the folder.
    if (!plainFileName(vxlName) || !plainFileName(logName)) {
        j.call(result, "setRC", "(I)V", jint(-1));
        j.setText(service, "setMessage", "VXL file open failed");
        return false;
    }
    _vxlPath = folder + "/" + vxlName;
    _logPath = folder + "/" + logName;
    return true;
}

void VxlRun::importVxl(Java& j, const std::string& options, jobject result, jobject service) {
    FILE* f = fopen(_vxlPath.c_str(), "w");
    if (!f) {
        j.call(result, "setRC", "(I)V", jint(-1));
        j.setText(service, "setMessage", "VXL file open failed");
        return;
    }
    std::string text = j.callText(result, "getVXL").value_or("");
    fwrite(text.data(), 1, text.size(), f);
    // Closing writes out the buffered text, which has to happen before the tool opens the file.
    fclose(f);
    if (exists(_logPath)) remove(_logPath.c_str());
    int code = runTool(importArguments(_user, _vxlPath, options, _logPath), _password);
    if (code != 0) {
        j.call(result, "setRC", "(I)V", jint(code));
        return;
    }
    std::string logText;
    const char* message = nullptr;
    if (readWhole(_logPath, logText)) j.setText(result, "setLOG", logText.c_str());
    else code = -1, message = "error in opening a LOG file";
    j.call(result, "setRC", "(I)V", jint(code));
    // The code was 0 before the log was read, so a non-zero code here means that message was set.
    if (code != 0) j.setText(service, "setMessage", message);
}

void VxlRun::exportVxl(Java& j, const std::string& cValue, jobject result, jobject service) {
    // An old definition that cannot be removed ends the call, since its text could otherwise be
    // read back as the new export.
    if (exists(_vxlPath) && remove(_vxlPath.c_str()) != 0) {
        j.call(result, "setRC", "(I)V", jint(-1));
        return;
    }
    if (exists(_logPath)) remove(_logPath.c_str());
    fflush(nullptr);
    int code = runTool(exportArguments(_user, _vxlPath, cValue, _logPath), _password);
    if (code != 0) {
        j.call(result, "setRC", "(I)V", jint(code));
        return;
    }
    const char* message = nullptr;
    std::string vxlText;
    if (readWhole(_vxlPath, vxlText)) j.setText(result, "setVXL", vxlText.c_str());
    else code = -1, message = "error in opening a VXL file";
    // The log is read even if the definition could not be; when both fail, the log's message is
    // the one reported.
    std::string logText;
    if (readWhole(_logPath, logText)) j.setText(result, "setLOG", logText.c_str());
    else code = -1, message = "error in opening a LOG file";
    j.call(result, "setRC", "(I)V", jint(code));
    if (code != 0) j.setText(service, "setMessage", message);
}

}  // namespace wfb
