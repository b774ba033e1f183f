#pragma once
// Starting the embedded stand-ins from a program: a resource manager
// (vlorm) on a port the kernel picks, and a library server made by
// vlolsadmin that points at it. Both programs are started with argument
// vectors, never through a shell, and get their passwords on standard
// input. Header only, so that samples, end-to-end tests and benchmarks
// share it without linking anything of the stand-ins.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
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
// handed back through `out` (when given), its standard error goes to the
// file `errors` when one is named (else it is the caller's). Returns the
// pid; the caller waits for it.
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& input,
                   int* out, const std::string& errors = "") {
    // Closed at the exec: the program keeps its standard input and output
    // alone, so what it starts in the background does not hold the pipe
    // open after it ends.
    int in[2], back[2];
    if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for " + argv[0]);
    if (pipe2(back, O_CLOEXEC) != 0) {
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
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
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

// Sends `signal` to the child `pid` (none when 0) and waits for its end.
inline void stopChild(pid_t& pid, int signal) {
    if (pid <= 0) return;
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = 0;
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
        // A server outlives a test process that crashes: its errors go to a
        // file beside its folder, so that it holds no pipe of the test's.
        _pid = spawn(argv, {}, password + "\n", &out, root + ".err");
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
    void stop(int signal = SIGTERM) { stopChild(_pid, signal); }

private:
    pid_t _pid = 0;
    int _port = 0;
};

// Runs `argv` to its end, what it writes thrown away; answers its exit
// status (-1 when it did not exit). No pipe: a daemon it starts holds none
// open.
inline int runToEnd(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A PostgreSQL server of a program's own: a cluster made in `folder`/pg
// (its log `folder`/pg/server.log), reached over the socket in `folder`/sock only,
// whose superuser `owner` is trusted over that socket and every other role
// logs on with its password (SCRAM). Started by root, it runs as
// "postgres" (its folders are given to that user, and `folder` may be
// entered by others). Stopped at once (as by a crash) when it goes.
class PostgresCluster {
public:
    // The newest installed server's programs; "" when none is.
    static std::string binFolder() {
        std::string best;
        for (int version = 30; version >= 12 && best.empty(); --version) {
            const std::string bin = "/usr/lib/postgresql/" + std::to_string(version) + "/bin";
            if (access((bin + "/initdb").c_str(), X_OK) == 0) best = bin;
        }
        return best;
    }

    // `settings` are the server's options beyond its socket (by default
    // no fsync: a test's cluster need not outlive a crash of the machine).
    PostgresCluster(const std::string& folder, const std::string& owner = "vloowner",
                    const std::string& settings = "-c fsync=off")
        : _bin(binFolder()), _folder(folder), _owner(owner), _settings(settings) {
        if (_bin.empty()) throw std::runtime_error("no PostgreSQL server is installed");
        for (const char* sub : {"/pg", "/sock"}) mkdir((folder + sub).c_str(), 0700);
        if (getuid() == 0) {
            chmod(folder.c_str(), 0711);
            const std::string owned = std::string("postgres:postgres");
            if (runToEnd({"/bin/chown", owned, folder + "/pg", folder + "/sock"}) != 0)
                throw std::runtime_error("cannot give the cluster's folders to postgres");
        }
        if (runToEnd(asServer({_bin + "/initdb", "-D", folder + "/pg", "-U", owner, "--auth-local=trust",
                               "--auth-host=reject", "-E", "UTF8", "--locale=C.UTF-8", "--no-sync"})) != 0)
            throw std::runtime_error("initdb failed in " + folder + "/pg");
        std::ofstream(folder + "/pg/pg_hba.conf", std::ios::trunc)
            << "local all " << owner << " trust\nlocal all all scram-sha-256\n";
        start();
    }
    ~PostgresCluster() { stop(); }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // The socket alone: the port names its file in a folder of our own, so
    // clusters never meet.
    void start() {
        if (runToEnd(asServer({_bin + "/pg_ctl", "-D", _folder + "/pg", "-w", "-l", _folder + "/pg/server.log", "-o",
                               "-p " + std::to_string(kPort) + " -k " + _folder +
                                   "/sock -c listen_addresses='' " + _settings,
                               "start"})) != 0)
            throw std::runtime_error("the PostgreSQL server did not start (" + _folder + "/pg/server.log)");
        _running = true;
    }
    // Immediate: what is not written is recovered at the next start.
    void stop() {
        if (!_running) return;
        runToEnd(asServer({_bin + "/pg_ctl", "-D", _folder + "/pg", "-m", "immediate", "-w", "stop"}));
        _running = false;
    }

    void createDatabase(const std::string& name) const {
        if (runToEnd({_bin + "/createdb", "-h", socketFolder(), "-p", std::to_string(kPort), "-U", _owner, name}) != 0)
            throw std::runtime_error("cannot create the database " + name);
    }
    // The libpq connection string of `database` as the owner.
    std::string conninfo(const std::string& database) const {
        return "host=" + socketFolder() + " port=" + std::to_string(kPort) + " dbname=" + database + " user=" + _owner;
    }
    std::string socketFolder() const { return _folder + "/sock"; }
    const std::string& bin() const { return _bin; }

private:
    static constexpr int kPort = 5432;

    static std::vector<std::string> asServer(std::vector<std::string> argv) {
        if (getuid() == 0) argv.insert(argv.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
        return argv;
    }

    std::string _bin, _folder, _owner, _settings;
    bool _running = false;
};

// The worker of a library server inside PostgreSQL (vlolsworker), started
// on the libpq connection string `conninfo` (the server's owner), what it
// prints written to `log`; stopped (SIGTERM, then waited for) when it goes.
class ServerWorker {
public:
    ServerWorker(const std::string& binFolder, const std::string& conninfo, const std::string& log) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const std::string program = binFolder + "/vlolsworker";
        std::vector<char*> args = {const_cast<char*>(program.c_str()), const_cast<char*>(conninfo.c_str()), nullptr};
        const int rc = posix_spawn(&_pid, program.c_str(), &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) throw std::runtime_error("cannot start " + program);
    }
    ~ServerWorker() { stop(); }
    ServerWorker(const ServerWorker&) = delete;
    ServerWorker& operator=(const ServerWorker&) = delete;

    // SIGTERM ends it after its batch; SIGKILL as a crash would.
    void stop(int signal = SIGTERM) { stopChild(_pid, signal); }

private:
    pid_t _pid = 0;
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
    // When not empty, the server is made inside the PostgreSQL database
    // this libpq connection string names (its owner's password, if one is
    // needed, is ownerPassword); `file` and `oracle` do not apply.
    std::string postgres{};
    std::string ownerPassword{};
};

// Runs vlolsadmin; throws when it fails. Answers what it printed.
inline std::string makeLibraryServer(const std::string& binFolder, const LibraryServer& s) {
    int out = -1;
    std::vector<std::string> argv = {binFolder + "/vlolsadmin", "create", s.alias};
    if (s.postgres.empty()) argv.insert(argv.end(), {"file", s.file});
    else argv.insert(argv.end(), {"postgres", s.postgres});
    argv.insert(argv.end(), {"admin", s.admin, "rm", "127.0.0.1:" + std::to_string(s.rmPort), "rmuser", s.rmUser,
                             "client", s.clientRoot});
    if (s.idleTimeout > 0) argv.insert(argv.end(), {"idle", std::to_string(s.idleTimeout)});
    if (s.domains) argv.push_back("domains");
    if (s.oracle) argv.insert(argv.end(), {"kind", "oracle"});
    std::string input = s.adminPassword + "\n" + s.rmPassword + "\n";
    if (!s.postgres.empty()) input += s.ownerPassword + "\n";
    const pid_t pid = spawn(argv, {"TABRACLI_DATASOURCES=" + s.registry}, input, &out);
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
                            {"TABRACLI_DATASOURCES=" + s.registry}, password + "\n" + s.ownerPassword + "\n", &out);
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
