// zpaimpex, the engine's definition import/export tool: moves process
// definitions between a definition file and the engine's state (the SQLite
// file named by ZPASTATE) after logging on with the account given.
//
//   zpaimpex -u user -p password -i file [-o] -l log     import
//   zpaimpex -u user -p password -e file [-c name] -l log export
//
// In place of "-p password", -P reads the password from standard input, up
// to the end of input (one line end at its end is dropped), so that it never
// shows in the process list.
//
// The definition text, one item a line (blank lines and lines starting with
// "#" are skipped):
//   PROCESS <name>               a process template, the rest of the line
//   DESCRIPTION <text>           the description of the last process
//   ACTIVITY <priority> <name>   a node of the last process, in order
// Import refuses a process that exists unless -o (replace) is given. Export
// writes every template, or the one that -c names.
// Exit codes: 0 done, 1 wrong arguments, 2 logon refused, 3 definition
// refused (syntax, existing or missing process), 4 state or file not usable.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZpaClock.h"

namespace {

enum Exit { done = 0, usage = 1, logon = 2, refused = 3, unusable = 4 };

struct Activity {
    long priority = 0;
    std::string name;
};
struct Process {
    std::string name;
    std::string description;
    bool hasDescription = false;
    std::vector<Activity> activities;
};

class Log {
public:
    explicit Log(const std::string& path) : _out(path, std::ios::trunc) {}
    void line(const std::string& text) {
        if (_out) _out << text << '\n';
    }

private:
    std::ofstream _out;
};

bool step(sqlite3* db, const char* sql, const std::vector<std::string>& texts, const std::vector<long>& numbers = {}) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return false;
    int i = 1;
    for (const auto& t : texts) sqlite3_bind_text(s, i++, t.c_str(), -1, SQLITE_TRANSIENT);
    for (long n : numbers) sqlite3_bind_int64(s, i++, n);
    int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool exists(sqlite3* db, const char* sql, const std::string& value) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_text(s, 1, value.c_str(), -1, SQLITE_TRANSIENT);
    bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
}

// The definition text; false with the number of the first wrong line.
bool parse(std::istream& in, std::vector<Process>& out, int& wrongLine) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t blank = line.find(' ');
        std::string word = line.substr(0, blank);
        std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (word == "PROCESS" && !rest.empty()) {
            out.push_back(Process{rest, "", false, {}});
        } else if (word == "DESCRIPTION" && !out.empty()) {
            out.back().description = rest;
            out.back().hasDescription = true;
        } else if (word == "ACTIVITY" && !out.empty()) {
            char* end = nullptr;
            long priority = strtol(rest.c_str(), &end, 10);
            if (end == rest.c_str() || *end != ' ' || !end[1]) {
                wrongLine = number;
                return false;
            }
            out.back().activities.push_back(Activity{priority, end + 1});
        } else {
            wrongLine = number;
            return false;
        }
    }
    return true;
}

int importFile(sqlite3* db, const std::string& file, bool replace, Log& log) {
    std::ifstream in(file);
    if (!in) {
        log.line("cannot read " + file);
        return unusable;
    }
    std::vector<Process> processes;
    int wrong = 0;
    if (!parse(in, processes, wrong)) {
        log.line("line " + std::to_string(wrong) + ": not a definition line");
        return refused;
    }
    step(db, "BEGIN IMMEDIATE", {});
    for (const auto& p : processes) {
        if (exists(db, "SELECT 1 FROM templates WHERE name = ?", p.name)) {
            if (!replace) {
                step(db, "ROLLBACK", {});
                log.line("process " + p.name + " exists");
                return refused;
            }
            step(db, "DELETE FROM templates WHERE name = ?", {p.name});
            step(db, "DELETE FROM template_nodes WHERE template = ?", {p.name});
        }
        std::string stamp = zpa::now();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO templates(name, description, created, modified) VALUES(?, ?, ?, ?)", -1, &s,
                           nullptr);
        sqlite3_bind_text(s, 1, p.name.c_str(), -1, SQLITE_TRANSIENT);
        if (p.hasDescription) sqlite3_bind_text(s, 2, p.description.c_str(), -1, SQLITE_TRANSIENT);
        else sqlite3_bind_null(s, 2);
        sqlite3_bind_text(s, 3, stamp.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, stamp.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_finalize(s);
        for (const auto& a : p.activities)
            step(db, "INSERT INTO template_nodes(template, node, priority) VALUES(?, ?, ?)", {p.name, a.name},
                 {a.priority});
        log.line("imported process " + p.name + " with " + std::to_string(p.activities.size()) + " activities");
    }
    if (!step(db, "COMMIT", {})) {
        log.line("cannot store the definitions");
        return unusable;
    }
    return done;
}

int exportFile(sqlite3* db, const std::string& file, const std::string& only, Log& log) {
    if (!only.empty() && !exists(db, "SELECT 1 FROM templates WHERE name = ?", only)) {
        log.line("no process " + only);
        return refused;
    }
    std::ostringstream text;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, description FROM templates WHERE ?1 = '' OR name = ?1 ORDER BY id", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, only.c_str(), -1, SQLITE_TRANSIENT);
    int count = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        text << "PROCESS " << name << '\n';
        if (sqlite3_column_type(s, 1) != SQLITE_NULL)
            text << "DESCRIPTION " << reinterpret_cast<const char*>(sqlite3_column_text(s, 1)) << '\n';
        sqlite3_stmt* n = nullptr;
        sqlite3_prepare_v2(db, "SELECT priority, node FROM template_nodes WHERE template = ? ORDER BY rowid", -1, &n,
                           nullptr);
        sqlite3_bind_text(n, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(n) == SQLITE_ROW)
            text << "ACTIVITY " << sqlite3_column_int64(n, 0) << ' '
                 << reinterpret_cast<const char*>(sqlite3_column_text(n, 1)) << '\n';
        sqlite3_finalize(n);
        ++count;
    }
    sqlite3_finalize(s);
    std::ofstream out(file, std::ios::trunc);
    if (!(out << text.str())) {
        log.line("cannot write " + file);
        return unusable;
    }
    log.line("exported " + std::to_string(count) + " processes");
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    std::string user, password, file, logPath, only;
    char mode = 0;
    bool replace = false, cGiven = false, passwordOnInput = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "-u") ok = value(user);
        else if (a == "-p") ok = value(password);
        else if (a == "-P") passwordOnInput = true;
        else if (a == "-i" || a == "-e") {
            if (mode) ok = false;
            mode = a[1];
            ok = ok && value(file);
        } else if (a == "-l") ok = value(logPath);
        else if (a == "-c") ok = value(only), cGiven = true;
        else if (a == "-o") replace = true;
        else ok = false;
        if (!ok) {
            fprintf(stderr, "zpaimpex: wrong argument %s\n", a.c_str());
            return usage;
        }
    }
    if (!mode || logPath.empty() || (mode == 'i' && cGiven) || (mode == 'e' && replace)) {
        fprintf(stderr, "zpaimpex: -i or -e, and -l, are needed\n");
        return usage;
    }
    if (passwordOnInput) {
        std::string given;
        char piece[256];
        size_t n;
        while ((n = fread(piece, 1, sizeof piece, stdin)) > 0) given.append(piece, n);
        std::fill(piece, piece + sizeof piece, '\0');
        if (!given.empty() && given.back() == '\n') given.pop_back();
        if (!given.empty() && given.back() == '\r') given.pop_back();
        password = given;
        std::fill(given.begin(), given.end(), '\0');
    }
    // A test run names a file that receives the argument vector, one
    // argument a line, as any local user could read it in the process list.
    if (const char* record = getenv("ZPAIMPEXARGS"); record && *record) {
        std::ofstream out(record, std::ios::app);
        for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
    }
    Log log(logPath);
    log.line(std::string("zpaimpex ") + (mode == 'i' ? "import " : "export ") + file);
    const char* state = getenv("ZPASTATE");
    sqlite3* db = nullptr;
    if (!state || !*state || sqlite3_open_v2(state, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        log.line("the engine's state is not available");
        return unusable;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* s = nullptr;
    bool known = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM accounts WHERE userid = ? AND password = ?", -1, &s, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(s, 1, user.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, password.c_str(), -1, SQLITE_TRANSIENT);
        known = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
    }
    std::fill(password.begin(), password.end(), '\0');
    if (!known) {
        log.line("logon refused for " + user);
        sqlite3_close(db);
        return logon;
    }
    int rc = mode == 'i' ? importFile(db, file, replace, log) : exportFile(db, file, only, log);
    sqlite3_close(db);
    log.line(rc == done ? "done" : "ended with " + std::to_string(rc));
    return rc;
}
