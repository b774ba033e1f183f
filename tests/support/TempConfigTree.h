#pragma once
#include <string>

// Files and directories for tests that need real ones, all under a fresh
// temporary directory that is removed again at the end.
namespace vlotest {

// Creates `path` and every missing directory above it.
void makeDirectories(const std::string& path);
// Writes `content` to `path` (replacing it), creating missing directories.
void writeFile(const std::string& path, const std::string& content);
// The whole file, or "" when it cannot be read.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// Removes `path` and everything beneath it; a missing path is no error.
void removeTree(const std::string& path);
// How often `needle` occurs in `text`, occurrences not overlapping.
size_t countOf(const std::string& text, const std::string& needle);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    explicit TempDir(const char* prefix = "vlotest");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, without a trailing separator.
    const std::string& path() const { return _path; }
    // `relative` under the directory.
    std::string file(const std::string& relative) const { return _path + "/" + relative; }

private:
    std::string _path;
};

// The configuration layout the system expects, in a temporary directory:
//   <root>/lugmt/orvaneluconfig.properties  naming the working directory
//   <work>/lugmt/connectors/                where vlologconfig.properties and
//                                           the other connector settings live
// The tree is built at construction; ORVANELUROOT is set only when asked.
class TempConfigTree {
public:
    TempConfigTree();
    ~TempConfigTree();
    TempConfigTree(const TempConfigTree&) = delete;
    TempConfigTree& operator=(const TempConfigTree&) = delete;

    // The top of the temporary tree, for files of a test's own.
    const TempDir& base() const { return _base; }
    // The value for ORVANELUROOT, ending with a separator.
    const std::string& root() const { return _root; }
    // The working directory named in orvaneluconfig.properties, ending with
    // a separator.
    const std::string& workingDirectory() const { return _work; }
    // <work>/lugmt/connectors/, ending with a separator.
    std::string connectorsDirectory() const;
    std::string logConfigPath() const;
    std::string rootConfigPath() const;

    // Writes vlologconfig.properties with `content`.
    void writeLogConfig(const std::string& content) const;
    // Replaces orvaneluconfig.properties (e.g. to point elsewhere).
    void writeRootConfig(const std::string& content) const;
    // Sets ORVANELUROOT to root() for this process.
    void exportRoot() const;

    // <root>/lugmt/vloluenv.properties, the environment file of the
    // installation (LUCFGDIR and the other connector locations).
    std::string environmentFilePath() const;
    // Writes vloluenv.properties with `content`.
    void writeEnvironmentFile(const std::string& content) const;

private:
    TempDir _base;
    std::string _root;
    std::string _work;
};

// Runs `body` in a forked child process and waits for it; true when the
// child ended normally with status 0. In the child, a gtest assertion failing there
// makes the status 1 (its message is printed by the child), so tests that
// need fresh process-wide state can use EXPECT_* inside `body`. The child
// leaves through exit(), so load-time objects are destroyed as at a normal
// process end.
bool runInChild(void (*body)(void* context), void* context);

template <class F>
bool runInChild(F&& body) {
    return runInChild([](void* context) { (*static_cast<F*>(context))(); }, static_cast<void*>(&body));
}

}  // namespace vlotest
