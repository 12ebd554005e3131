// A disk that fills up half way through a write: the step runs in a child process whose files
// cannot grow beyond a given number of bytes. A write past the limit fails (the signal that would
// end the process is ignored), as one on a full disk does; the parent then looks at what the step
// left on disk. The child leaves at once after the step, so nothing of the test (its folders, its
// host) is torn down twice.
#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// The step's result (0 .. 255) as the child's exit code; -1 when the child could not run or did
// not end normally.
template <typename Step>
int RunWithFileSizeLimit(long long bytes, Step step) {
    pid_t child = fork();
    if (child == -1) return -1;
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(255);
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(255);
        _exit(static_cast<int>(step()) & 0xFF);
    }
    int status = 0;
    while (waitpid(child, &status, 0) == -1)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
