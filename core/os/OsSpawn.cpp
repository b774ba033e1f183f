#include "os/OsSpawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "os/OsFault.h"

extern char** environ;

namespace os {

int startProgram(const std::vector<std::string>& argv, const ProgramStreams& streams, pid_t& child) {
    if (argv.empty() || argv[0].empty()) return ENOENT;
    if (int fault = takeFault(Call::startProgram)) return fault;
    std::vector<std::string> words = argv;
    std::vector<char*> pointers;
    for (std::string& w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    int rc = posix_spawn_file_actions_init(&actions);
    if (rc != 0) return rc;
    if (!streams.input.empty())
        rc = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.input.c_str(), O_RDONLY, 0);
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
