#pragma once
// Starting the embedded stand-ins from a program: a resource manager
// (vlorm) on a port the kernel picks, and a library server made by
// vlolsadmin that points at it. Both programs are started with argument
// vectors, never through a shell, and get their passwords on standard
// input. Header only, so that samples, end-to-end tests and benchmarks
// share it without linking anything of the stand-ins.
#include <dlfcn.h>
#include <link.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace vlostandins {

// The stand-ins' programs are installed in bin/ beside lib/: the folder is
// found from where the already loaded library `file` lives ("" when it is
// not loaded).
inline std::string binFolderBeside(const char* file) {
    void* handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) return "";
    link_map* map = nullptr;
    std::string path;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) path = map->l_name;
    dlclose(handle);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    const std::string lib = path.substr(0, slash);
    return lib.substr(0, lib.rfind('/') + 1) + "bin";
}

// Runs `argv` with `input` on its standard input; its standard output is
// handed back through `out` (when given). Returns the pid; the caller
// waits for it.
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& input,
                   int* out) {
    int in[2], back[2];
    if (pipe(in) != 0) throw std::runtime_error("no pipe for " + argv[0]);
    if (pipe(back) != 0) {
        close(in[0]);
        close(in[1]);
        throw std::runtime_error("no pipe for " + argv[0]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, back[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, back[0]);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The settings given come first: a program reads the first of a name.
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(back[1]);
    if (rc != 0) {
        close(in[1]);
        close(back[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = write(in[1], input.data() + written, input.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    close(in[1]);
    if (out != nullptr) *out = back[0];
    else close(back[0]);
    return pid;
}

// One line of a pipe, without its LF; empty at its end.
inline std::string readLine(int fd) {
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// A running vlorm: started with a folder of its own and the manager's
// account (on `port`, 0 for one the kernel picks, with `extra` arguments),
// stopped (SIGTERM, then waited for) when it goes.
class ResourceManager {
public:
    ResourceManager(const std::string& binFolder, const std::string& root, const std::string& user,
                    const std::string& password, int port = 0, const std::vector<std::string>& extra = {}) {
        int out = -1;
        std::vector<std::string> argv = {binFolder + "/vlorm", "--root", root, "--user", user, "--port",
                                         std::to_string(port)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        _pid = spawn(argv, {}, password + "\n", &out);
        const std::string line = readLine(out);
        close(out);
        try {
            _port = std::stoi(line);
        } catch (const std::exception&) {
            stop();
            throw std::runtime_error("vlorm did not say its port");
        }
    }
    ~ResourceManager() { stop(); }
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    int port() const { return _port; }
    pid_t pid() const { return _pid; }
    // SIGTERM stops it cleanly; SIGKILL as a crash would.
    void stop(int signal = SIGTERM) {
        if (_pid <= 0) return;
        kill(_pid, signal);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = 0;
    }

private:
    pid_t _pid = 0;
    int _port = 0;
};

struct LibraryServer {
    std::string registry;     // the SQL/CLI stand-in's registry folder (TABRACLI_DATASOURCES)
    std::string alias;
    std::string file;         // the SQLite file
    std::string admin;
    std::string adminPassword;
    int rmPort = 0;
    std::string rmUser;
    std::string rmPassword;
    std::string clientRoot;   // the client configuration tree (ORVANELUROOT)
    long idleTimeout = 0;     // seconds before an idle connector closes (0: never)
    bool domains = false;     // administration domains switched on
    bool oracle = false;      // the client reaches it as an Oracle library server (OCI)
};

// Runs vlolsadmin; throws when it fails. Answers what it printed.
inline std::string makeLibraryServer(const std::string& binFolder, const LibraryServer& s) {
    int out = -1;
    std::vector<std::string> argv = {binFolder + "/vlolsadmin", "create", s.alias, "file", s.file, "admin", s.admin,
                                     "rm", "127.0.0.1:" + std::to_string(s.rmPort), "rmuser", s.rmUser, "client",
                                     s.clientRoot};
    if (s.idleTimeout > 0) argv.insert(argv.end(), {"idle", std::to_string(s.idleTimeout)});
    if (s.domains) argv.push_back("domains");
    if (s.oracle) argv.insert(argv.end(), {"kind", "oracle"});
    const pid_t pid = spawn(argv, {"TABRACLI_DATASOURCES=" + s.registry}, s.adminPassword + "\n" + s.rmPassword + "\n",
                            &out);
    std::string printed, line;
    while (!(line = readLine(out)).empty()) printed += line + "\n";
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("vlolsadmin failed");
    return printed;
}

// Runs vlolsadmin adduser; throws when it fails.
inline void addUser(const std::string& binFolder, const LibraryServer& s, const std::string& user,
                    const std::string& password, const std::string& privilegeSet) {
    int out = -1;
    const pid_t pid = spawn({binFolder + "/vlolsadmin", "adduser", s.alias, user, "privset", privilegeSet},
                            {"TABRACLI_DATASOURCES=" + s.registry}, password + "\n", &out);
    while (!readLine(out).empty()) {
    }
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("vlolsadmin adduser failed");
}

// Runs `vlolsadmin COMMAND ALIAS ARGUMENTS...` with `input` on standard
// input; answers its exit status (-1 when it did not exit) and what it
// printed.
inline int runLsAdmin(const std::string& binFolder, const LibraryServer& s, const std::string& command,
                      const std::vector<std::string>& arguments, const std::string& input, std::string& printed) {
    std::vector<std::string> argv = {binFolder + "/vlolsadmin", command, s.alias};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int out = -1;
    const pid_t pid = spawn(argv, {"TABRACLI_DATASOURCES=" + s.registry}, input, &out);
    printed.clear();
    for (std::string line; !(line = readLine(out)).empty();) printed += line + "\n";
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vlostandins
