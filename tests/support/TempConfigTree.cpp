/*
 * Gives tests real files, a disposable configuration tree and a forked child to run code in.
 * TempConfigTree builds on TempDir, which creates the directory and removes it on destruction, and
 * its writers go through writeFile, so directories appear as needed. Tests change the tree through
 * the path methods, then call exportRoot before running code that reads ORVANELUROOT. runInChild
 * reduces the child's exceptions and assertion failures to an exit status, which the parent turns
 * into a bool.
 */
#include "TempConfigTree.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vlotest {

void makeDirectories(const std::string& path) {
    std::error_code ec;
    // An error lands in ec and is dropped; writeFile notices a missing directory when its open
    // fails.
    fs::create_directories(path, ec);
}

void writeFile(const std::string& path, const std::string& content) {
    fs::path target(path);
    // A bare file name has no parent path, and there is nothing to create for it.
    if (target.has_parent_path()) makeDirectories(target.parent_path().string());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

void removeTree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

size_t countOf(const std::string& text, const std::string& needle) {
    // An empty needle matches without advancing, so the loop below would not end.
    if (needle.empty()) return 0;
    size_t count = 0;
    // Resuming after the whole match keeps occurrences apart: "aa" in "aaaa" counts 2, not 3.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

TempDir::TempDir(const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    _path = pattern;
}

TempDir::~TempDir() { removeTree(_path); }

TempConfigTree::TempConfigTree() : _base("vloconfig") {
    _root = _base.file("root/");
    _work = _base.file("work/");
    makeDirectories(_root + "lugmt");
    // Needs _work, which connectorsDirectory reads, to be set already.
    makeDirectories(connectorsDirectory());
    writeRootConfig("# product settings\nORVANELUWorkingDirectory=" + _work + "\n");
}

TempConfigTree::~TempConfigTree() = default;

std::string TempConfigTree::connectorsDirectory() const { return _work + "lugmt/connectors/"; }

std::string TempConfigTree::logConfigPath() const { return connectorsDirectory() + "vlologconfig.properties"; }

std::string TempConfigTree::rootConfigPath() const { return _root + "lugmt/orvaneluconfig.properties"; }

void TempConfigTree::writeLogConfig(const std::string& content) const { writeFile(logConfigPath(), content); }

void TempConfigTree::writeRootConfig(const std::string& content) const { writeFile(rootConfigPath(), content); }

void TempConfigTree::exportRoot() const { setenv("ORVANELUROOT", _root.c_str(), 1); }

std::string TempConfigTree::environmentFilePath() const { return _root + "lugmt/vloluenv.properties"; }

void TempConfigTree::writeEnvironmentFile(const std::string& content) const {
    writeFile(environmentFilePath(), content);
}

bool runInChild(void (*body)(void* context), void* context) {
    // Output still buffered at the fork would be copied into the child and printed twice.
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Only failures of the child's own making count: the parent's
        // earlier results were copied along with the rest of its memory.
        const ::testing::TestResult* result =
            ::testing::UnitTest::GetInstance()->current_test_info()
                ? ::testing::UnitTest::GetInstance()->current_test_info()->result()
                : nullptr;
        const int before = result ? result->total_part_count() : 0;
        int status = 0;
        try {
            body(context);
        } catch (const std::exception& e) {
            fprintf(stderr, "child: uncaught exception: %s\n", e.what());
            status = 2;
        } catch (...) {
            fprintf(stderr, "child: uncaught exception\n");
            status = 2;
        }
        // Starts at the first result added since the fork: with 3 before and 5 now, parts 3 and 4
        // are examined. A status of 2 from an exception is kept.
        for (int i = before; result && status == 0 && i < result->total_part_count(); ++i)
            if (result->GetTestPartResult(i).failed()) status = 1;
        fflush(stdout);
        fflush(stderr);
        // exit does not unwind the stack, so a TempDir local to the calling test is left for the
        // parent to remove.
        exit(status);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    // A child killed by a signal has not exited normally and gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vlotest
