// Runs a command and says what it took: its time on the clock and in the processor, and its peak
// resident memory, as the kernel counted them for that process alone (wait4). For the threshold
// tool on a large input, whose memory a benchmark sharing its process could not tell apart from
// its own (bench/threshold.sh). Usage: threshold_peak_memory COMMAND [ARGUMENT ...]; the
// figures go to standard error, the command's output where it goes; exits as the command did.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: threshold_peak_memory COMMAND [ARGUMENT ...]\n", stderr);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) < 0) {
        std::perror("threshold_peak_memory");
        return 1;
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    // ru_maxrss is in kilobytes (KiB) on Linux.
    std::fprintf(stderr, "%.2f s on the clock, %.2f s user and %.2f s system, peak resident %.1f MB\n",
                 wall.count(), seconds(usage.ru_utime), seconds(usage.ru_stime),
                 static_cast<double>(usage.ru_maxrss) * 1024 / 1e6);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
