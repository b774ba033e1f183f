// What a user reads when the setting to fix is wrong: each failure names
// what to change. Every case runs in a child process of its own, since most
// of them change the environment the connector and the SQL/CLI client read.
#include <signal.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "EndToEndFixture.h"

namespace e2e {
namespace {

// The text of the exception `action` ends with, or what it returns, as a
// forked child reports it.
std::string textInChild(const std::function<std::string()>& action) {
    int fds[2];
    if (pipe(fds) != 0) return "<no pipe>";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string text;
        try {
            text = action();
        } catch (TQException& e) {
            text = e.textCount() > 0 ? e.text(0) : "<no text>";
        } catch (const std::exception& e) {
            text = std::string("<") + e.what() + ">";
        }
        const ssize_t ignored = write(fds[1], text.data(), text.size());
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class ErrorTexts : public EndToEnd {
public:
    // Stores one document with `bytes` of text in the library server the
    // environment names.
    static std::string storeReport(const char* alias, size_t bytes) {
        auto ds = std::make_unique<TQDatastoreKYT>();
        ds->connect(alias, kAdmin, kAdminPassword, "");
        defineReport(*ds);
        auto doc = newReport(*ds, "Minutes", 1, std::string(bytes, 'x'));
        doc->add();
        return "<stored>";
    }

    // A manager whose folder is a file system of 256 KB, made in a mount
    // namespace of its own; its log goes to `log`. Null when this machine
    // gives no such namespace.
    std::unique_ptr<vlostandins::LibraryServer> fullServer(pid_t& rmPid, const std::string& log) {
        const std::string mount = dir + "/small";
        std::filesystem::create_directory(mount);
        int out = -1;
        rmPid = vlostandins::spawn(
            {"/usr/bin/unshare", "-rm", "sh", "-c",
             "mount -t tmpfs -o size=256k none \"$0\" && exec \"$1\" --root \"$0/rm\" --user \"$2\" --port 0 2>\"$3\"",
             mount, std::string(VLO_E2E_BIN_DIR) + "/vlorm", kRMUser, log},
            {}, std::string(kRMPassword) + "\n", &out);
        const std::string line = vlostandins::readLine(out);
        close(out);
        int port = 0;
        try {
            port = std::stoi(line);
        } catch (const std::exception&) {
            return nullptr;
        }
        auto s = std::make_unique<vlostandins::LibraryServer>(ls);
        s->registry = dir + "/full-registry";
        s->alias = "E2EFULL";
        s->file = dir + "/e2efull.sqlite";
        s->postgres = serverDatabase("e2efull");
        s->rmPort = port;
        s->clientRoot = dir + "/full-client";
        vlostandins::makeLibraryServer(VLO_E2E_BIN_DIR, *s);
        return s;
    }

    // A database of the cluster for another server of the PostgreSQL kind,
    // as its connection string; "" on the SQLite kind.
    std::string serverDatabase(const std::string& name) {
        if (pg == nullptr) return "";
        pg->createDatabase(name);
        return pg->conninfo(name);
    }

    // Points the connector at the server whose client tree is `clientRoot`
    // and, on the SQLite kind, whose data source is in `registry`; on the
    // PostgreSQL kind its ODBC data source is in the client tree.
    static void reach(const std::string& registry, const std::string& clientRoot) {
        setenv("TABRACLI_DATASOURCES", registry.c_str(), 1);
        setenv("ORVANELUROOT", clientRoot.c_str(), 1);
        if (!postgresKind()) return;
        setenv("ODBCSYSINI", (clientRoot + "/odbc").c_str(), 1);
        setenv("ODBCINI", (clientRoot + "/odbc/odbc.ini").c_str(), 1);
    }
};

TEST_F(ErrorTexts, EachFailureNamesWhatToFix) {
    const std::string empty = dir + "/empty", tmp = dir + "/tmp", home = dir + "/home";
    for (const std::string& folder : {empty, tmp, home}) std::filesystem::create_directory(folder);
    pid_t fullPid = -1;
    const std::string fullLog = dir + "/vlorm-full.log";
    std::unique_ptr<vlostandins::LibraryServer> full = fullServer(fullPid, fullLog);
    const std::string homeDatabase = serverDatabase("e2ehome");

    struct Case {
        const char* what;
        std::function<std::string()> action;
        std::vector<std::string> says;
    };
    const std::vector<Case> cases = {
        {"a wrong password",
         [] {
             connect(kAdmin, "not-the-password");
             return std::string("<connected>");
         },
         {postgresKind() ? refusedLogonText() : "The user ID or password is not valid"}},
        {"a client tree without a server list",
         [&] {
             setenv("ORVANELUROOT", empty.c_str(), 1);
             connect();
             return std::string("<connected>");
         },
         {"[SERVER LIST = ", "vlokytsrvs.ini", "SERVER = E2ELIB]"}},
        // On the PostgreSQL kind the data sources are the ODBC driver
        // manager's, whose own text says which is missing.
        {"a registry folder without the alias",
         [&] {
             setenv("TABRACLI_DATASOURCES", empty.c_str(), 1);
             setenv("ODBCINI", (empty + "/odbc.ini").c_str(), 1);
             setenv("ODBCSYSINI", empty.c_str(), 1);
             setenv("TMPDIR", tmp.c_str(), 1);
             connect();
             return std::string("<connected>");
         },
         postgresKind() ? std::vector<std::string>{"Data source name not found", "IM002"}
                        : std::vector<std::string>{"TABRACLI_DATASOURCES", empty}},
        {"a manager that is down",
         [&] {
             rm->stop();
             return storeReport("E2ELIB", 64);
         },
         {"[Remote host name] 127.0.0.1", "[Port] " + std::to_string(rm->port()), "[Resource manager] VLORM"}},
        {"vlolsadmin without TABRACLI_DATASOURCES",
         [&] {
             unsetenv("TABRACLI_DATASOURCES");
             setenv("HOME", home.c_str(), 1);
             vlostandins::LibraryServer s = ls;
             s.alias = "E2EHOME";
             s.clientRoot = dir + "/home-client";
             std::vector<std::string> argv = {std::string(VLO_E2E_BIN_DIR) + "/vlolsadmin", "create", s.alias};
             if (homeDatabase.empty()) argv.insert(argv.end(), {"file", dir + "/e2ehome.sqlite"});
             else argv.insert(argv.end(), {"postgres", homeDatabase});
             argv.insert(argv.end(), {"admin", s.admin, "rm", "127.0.0.1:1", "rmuser", s.rmUser, "client", s.clientRoot});
             int out = -1;
             const pid_t pid = vlostandins::spawn(argv, {}, s.adminPassword + "\n" + s.rmPassword + "\n\n", &out);
             std::string printed, line;
             while (!(line = vlostandins::readLine(out)).empty()) printed += line + "\n";
             close(out);
             waitpid(pid, nullptr, 0);
             return printed;
         },
         {home + "/.tabracli", "TABRACLI_DATASOURCES is not set"}},
    };
    for (const Case& c : cases) {
        const std::string text = textInChild(c.action);
        for (const std::string& part : c.says) EXPECT_NE(text.find(part), std::string::npos) << c.what << ": " << text;
    }
    // The directory commands' output went with the failure that showed it.
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "a temporary folder was left behind";

    if (full == nullptr) GTEST_SKIP() << "no mount namespace here for a full disk";
    const std::string text = textInChild([&] {
        reach(full->registry, full->clientRoot);
        return storeReport("E2EFULL", 1 << 20);
    });
    kill(fullPid, SIGTERM);
    waitpid(fullPid, nullptr, 0);
    EXPECT_NE(text.find("no space left at the resource manager"), std::string::npos) << text;
    EXPECT_NE(text.find("507 Insufficient Storage"), std::string::npos) << text;
    EXPECT_NE(fileText(fullLog).find("no space left on the device"), std::string::npos) << fileText(fullLog);
}

}  // namespace
}  // namespace e2e
