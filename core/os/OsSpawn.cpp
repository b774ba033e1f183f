#include "os/OsSpawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "os/OsFault.h"
#include "os/OsWipe.h"

extern char** environ;

namespace os {

namespace {

// The largest secret input: a pipe holds at least this much, so it is all
// written before the program starts and the writer never waits.
constexpr size_t kMostSecretInput = 64 * 1024;

// Wipes the argument copies and closes the pipe's ends, however the start
// ends.
struct Spawning {
    std::vector<std::string> words;
    int pipeEnds[2] = {-1, -1};
    ~Spawning() {
        for (std::string& w : words) wipe(w);
        for (int end : pipeEnds)
            if (end >= 0) close(end);
    }
};

// The secret into a new pipe whose write end is closed at once: the program
// reads it and then the end of input.
int fillPipe(const std::string& secret, int ends[2]) {
    if (secret.size() > kMostSecretInput) return E2BIG;
    if (pipe2(ends, O_CLOEXEC) != 0) return errno;
    if (fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(kMostSecretInput)) < 0 &&
        secret.size() > 4096)  // the size every pipe has
        return errno;
    size_t written = 0;
    while (written < secret.size()) {
        const ssize_t n = write(ends[1], secret.data() + written, secret.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<size_t>(n);
    }
    close(ends[1]);
    ends[1] = -1;
    return 0;
}

}  // namespace

int startProgram(const std::vector<std::string>& argv, const ProgramStreams& streams, pid_t& child) {
    if (argv.empty() || argv[0].empty()) return ENOENT;
    if (!streams.input.empty() && streams.secretInput) return EINVAL;
    if (int fault = takeFault(Call::startProgram)) return fault;
    Spawning spawning;
    spawning.words = argv;
    std::vector<char*> pointers;
    for (std::string& w : spawning.words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
    if (streams.secretInput)
        if (int rc = fillPipe(*streams.secretInput, spawning.pipeEnds)) return rc;

    posix_spawn_file_actions_t actions;
    int rc = posix_spawn_file_actions_init(&actions);
    if (rc != 0) return rc;
    if (!streams.input.empty())
        rc = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.input.c_str(), O_RDONLY, 0);
    if (rc == 0 && spawning.pipeEnds[0] >= 0)
        rc = posix_spawn_file_actions_adddup2(&actions, spawning.pipeEnds[0], STDIN_FILENO);
    if (rc == 0 && !streams.output.empty())
        rc = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams.output.c_str(),
                                              O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (rc == 0 && streams.errorToOutput) rc = posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (rc == 0) rc = posix_spawnp(&child, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

int waitProgram(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace os
