// startup-timer: starts the game and an empty SDL program in turn, many times,
// each with libdrevak-first-flip preloaded, and prints the median time from
// process start (just before fork) to SDL_Init, to the video mode, to the first
// picture read and to the first flip, and the game's start-up against the
// empty program's.
// Usage: startup-timer RUNS SHIM DATA_DIR GAME BASELINE
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The marks the preloaded library writes, in the order a program reaches them.
const int markCount = 4;
const char* const markNames[markCount] = {"init", "video", "picture", "flip"};
// A program that has not flipped by then is stopped and the run fails.
const int runTimeoutMs = 10000;
// The game's start-up may take at most this many times the empty program's:
// a person does not feel a few milliseconds once.
const double maxRatio = 2.0;

long long nowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// One start of program in dir: the time of each mark after the fork, in
// nanoseconds, -1 for a mark not reached. False when the program could not be
// run or did not reach its first flip.
bool timeOnce(const char* shim, const char* dir, const char* program, long long marks[markCount]) {
    for (int i = 0; i < markCount; i++)
        marks[i] = -1;
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    long long start = nowNs();
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(fds[0]);
        char fd[16];
        snprintf(fd, sizeof(fd), "%d", fds[1]);
        setenv("DREVAK_STARTUP_FD", fd, 1);
        setenv("LD_PRELOAD", shim, 1);
        setenv("SDL_VIDEODRIVER", "dummy", 0);  // unless one was chosen (x11 under Xvfb)
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        if (chdir(dir) != 0)
            _exit(126);
        execl(program, program, (char*)0);
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buffer[256];
    long long deadline = start + runTimeoutMs * 1000000LL;
    for (;;) {
        pollfd p = {fds[0], POLLIN, 0};
        int left = (int)((deadline - nowNs()) / 1000000);
        if (left <= 0 || poll(&p, 1, left) <= 0) {
            kill(child, SIGKILL);
            break;
        }
        ssize_t n = read(fds[0], buffer, sizeof(buffer));
        if (n <= 0)
            break;  // the program has ended
        text.append(buffer, (size_t)n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;
        char name[16];
        long long t;
        if (sscanf(text.substr(at, end - at).c_str(), "%15s %lld", name, &t) == 2)
            for (int i = 0; i < markCount; i++)
                if (strcmp(name, markNames[i]) == 0)
                    marks[i] = t - start;
        at = end + 1;
    }
    return marks[markCount - 1] >= 0;
}

double medianMs(std::vector<long long> v) {
    v.erase(std::remove(v.begin(), v.end(), -1LL), v.end());
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    double m = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    return m / 1e6;
}

void printColumn(double ms) {
    if (ms < 0)
        printf("  %12s", "-");
    else
        printf("  %9.2f ms", ms);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: startup-timer RUNS SHIM DATA_DIR GAME BASELINE\n");
        return 2;
    }
    int runs = atoi(argv[1]);
    const char* shim = argv[2];
    const char* dir = argv[3];
    const char* programs[2] = {argv[4], argv[5]};
    if (runs < 1) {
        fprintf(stderr, "startup-timer: RUNS must be at least 1\n");
        return 2;
    }
    // times[program][mark][run]
    std::vector<long long> times[2][markCount];
    for (int r = 0; r < runs; r++) {
        for (int p = 0; p < 2; p++) {
            long long marks[markCount];
            if (!timeOnce(shim, dir, programs[p], marks)) {
                fprintf(stderr, "startup-timer: %s did not reach its first flip (run %d)\n", programs[p], r + 1);
                return 1;
            }
            for (int i = 0; i < markCount; i++)
                times[p][i].push_back(marks[i]);
        }
    }
    double median[2][markCount];
    for (int p = 0; p < 2; p++)
        for (int i = 0; i < markCount; i++)
            median[p][i] = medianMs(times[p][i]);

    const char* driver = getenv("SDL_VIDEODRIVER");
    printf("Start-up: process start to the first flip, medians of %d runs each, in turn (%s video driver)\n",
           runs, driver && driver[0] ? driver : "dummy");
    printf("  %-14s  %12s  %12s  %12s  %12s\n", "", "SDL_Init", "video mode", "1st picture", "1st flip");
    const char* labels[2] = {"game", "empty program"};
    for (int p = 0; p < 2; p++) {
        printf("  %-14s", labels[p]);
        for (int i = 0; i < markCount; i++)
            printColumn(median[p][i]);
        printf("\n");
    }
    double game = median[0][3], base = median[1][3];
    printf("  game / empty program = %.2f (goal at most %.2f): %s\n", game / base, maxRatio,
           game / base <= maxRatio ? "met" : "MISSED");
    if (median[0][2] >= 0)
        printf("  the game's own part: fonts (video mode to 1st picture) %.2f ms, pictures and the first "
               "title frame (1st picture to 1st flip) %.2f ms; SDL_Init to video mode %.2f ms against %.2f ms\n",
               median[0][2] - median[0][1], median[0][3] - median[0][2], median[0][1] - median[0][0],
               median[1][1] - median[1][0]);
    return 0;
}
