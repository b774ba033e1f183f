#pragma once
// The many-hosts load on one host: two resource managers (vlorm) on ports
// the kernel picks, a library server of the SQLite kind made by vlolsadmin
// that points at the first, and vlohostload's set-up of the shared item
// types over both. The load and its check run as vlohostload processes,
// as on the rig of scripts/many-hosts.sh; the test and the benchmark share
// this. The passwords are made for the run, never written down.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "VloStandIns.h"

namespace hostload {

inline std::string freshSecret() {
    unsigned char bytes[12] = {};
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    const bool read = fd >= 0 && ::read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
    if (fd >= 0) close(fd);
    if (!read) throw std::runtime_error("no random bytes for a password");
    std::string text;
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        text += hex;
    }
    return text;
}

// Runs `argv` with `env` before the process's own settings and `input`
// on its standard input; answers its exit status (-1 when it did not
// exit) and what it printed.
inline int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& input, std::string& printed) {
    int out = -1;
    const pid_t pid = vlostandins::spawn(argv, env, input, &out);
    printed.clear();
    char buffer[4096];
    ssize_t n;
    while ((n = read(out, buffer, sizeof buffer)) > 0) printed.append(buffer, static_cast<size_t>(n));
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LocalRig {
public:
    static constexpr const char* kAlias = "VLOHOSTS";
    static constexpr const char* kAdmin = "hostadmin";
    static constexpr const char* kRMUser = "rmkeeper";

    std::string dir, bin;
    std::unique_ptr<vlostandins::ResourceManager> rm1, rm2;
    vlostandins::LibraryServer ls;

    // `extra` are the managers' further arguments (such as "--no-sync").
    explicit LocalRig(const std::string& binFolder, const std::vector<std::string>& extra = {}, long loaders = 8)
        : bin(binFolder) {
        char folder[] = "/tmp/vlo-hosts-XXXXXX";
        if (mkdtemp(folder) == nullptr) throw std::runtime_error("cannot make a folder under /tmp");
        dir = folder;
        const std::string rmPassword = freshSecret(), rm2Password = freshSecret();
        rm1 = std::make_unique<vlostandins::ResourceManager>(bin, dir + "/rm1", kRMUser, rmPassword, 0, extra);
        rm2 = std::make_unique<vlostandins::ResourceManager>(bin, dir + "/rm2", kRMUser, rm2Password, 0, extra);
        ls = {dir + "/registry", kAlias, dir + "/hosts.sqlite", kAdmin, _adminPassword, rm1->port(), kRMUser,
              rmPassword, dir + "/client"};
        vlostandins::makeLibraryServer(bin, ls);
        ls.rmPassword.clear();
        std::string printed;
        const int rc = run({"setup", kAlias, kAdmin, "rm2", "127.0.0.1:" + std::to_string(rm2->port()), "rmuser",
                            kRMUser, "loaders", std::to_string(loaders)},
                           _adminPassword + "\n" + _loaderPassword + "\n" + rm2Password + "\n", printed);
        if (rc != 0) throw std::runtime_error("vlohostload setup failed: " + printed);
    }
    ~LocalRig() {
        rm1.reset();
        rm2.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    LocalRig(const LocalRig&) = delete;
    LocalRig& operator=(const LocalRig&) = delete;

    // Runs vlohostload with `arguments` and `input` on its standard input,
    // in the client configuration of the server.
    int run(const std::vector<std::string>& arguments, const std::string& input, std::string& printed) const {
        std::vector<std::string> argv = {bin + "/vlohostload"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runProgram(argv, {"TABRACLI_DATASOURCES=" + ls.registry, "ORVANELUROOT=" + ls.clientRoot}, input,
                          printed);
    }

    int load(const std::string& logs, long processes, long threads, long seconds, long seed,
             std::string& printed) const {
        return run({"load", kAlias, "c", logs, "processes", std::to_string(processes), "threads",
                    std::to_string(threads), "seconds", std::to_string(seconds), "seed", std::to_string(seed)},
                   _loaderPassword + "\n", printed);
    }

    int check(const std::string& logs, const std::vector<std::string>& extra, std::string& printed) const {
        std::vector<std::string> args = {"check", kAlias, kAdmin, logs, dir + "/rm1", dir + "/rm2"};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args, _adminPassword + "\n", printed);
    }

private:
    std::string _adminPassword = freshSecret(), _loaderPassword = freshSecret();
};

}  // namespace hostload
