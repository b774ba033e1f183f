#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

#include "os/OsProcess.h"

namespace {

bool idsAreTheKernels() {
    return os::currentProcessId() == static_cast<uint32_t>(getpid()) &&
           os::currentThreadId() == static_cast<uint32_t>(syscall(SYS_gettid));
}

// The ids are kept after their first ask; a forked child, whose process
// and thread ids are new, must not answer with its parent's, nor the
// parent after the child has run.
TEST(OsProcess, IdsAreTheCallersAlsoAfterAFork) {
    ASSERT_TRUE(idsAreTheKernels());
    std::thread other([] { EXPECT_TRUE(idsAreTheKernels()); });
    other.join();
    const uint32_t parentThread = os::currentThreadId();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool fresh = idsAreTheKernels() && os::currentThreadId() != parentThread;
        _exit(fresh ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(idsAreTheKernels());
}

}  // namespace
