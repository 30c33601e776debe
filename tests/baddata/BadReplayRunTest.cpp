// Replay runs that are stopped or short of memory: a stop signal ends the run
// at once with 128 + its number and leaves every shot whole; a large script is
// read in little more memory than its text, and one too large is refused.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/DataFiles.h"
#include "support/Programs.h"
#include "support/TestEnv.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DREVAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DREVAK_ASAN 1
#endif

namespace {

// A replay tool started by hand, with its output in files of the folder's scratch.
struct ReplayRun {
    pid_t pid;
    std::string out, err;  // the files its stdout and stderr go to
};

// Starts drevak-replay on `script` in `dir`, with the stop signals as a shell
// leaves them by default (a test runner started in the background could hand
// them down ignored). `memoryKb`, if not 0, limits its address space; `toStdout`,
// if not -1, is where its standard output goes instead of the file.
ReplayRun start(const std::string& dir, const std::string& script, long memoryKb = 0,
                int toStdout = -1) {
    std::string scratch = testenv::makeTempDir();
    ReplayRun run;
    run.out = scratch + "/out.txt";
    run.err = scratch + "/err.txt";
    // Made before the fork: the child only redirects, limits and runs the tool.
    std::string scriptPath = scratch + "/script.txt";
    EXPECT_TRUE(testenv::writeFile(scriptPath, script));
    const std::string tool = testenv::replayTool();
    run.pid = fork();
    if (run.pid == 0) {
        int out = open(run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(dir.c_str()) != 0)
            _exit(99);
        dup2(toStdout >= 0 ? toStdout : out, 1);
        dup2(err, 2);
        int none = open("/dev/null", O_RDONLY);
        dup2(none, 0);
        sigset_t all;
        sigemptyset(&all);
        sigprocmask(SIG_SETMASK, &all, 0);
        for (int s : {SIGTERM, SIGINT, SIGHUP})
            signal(s, SIG_DFL);
        if (memoryKb) {
            struct rlimit limit = {(rlim_t)memoryKb * 1024, (rlim_t)memoryKb * 1024};
            setrlimit(RLIMIT_AS, &limit);
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        execl(tool.c_str(), tool.c_str(), scriptPath.c_str(), (char*)0);
        _exit(98);
    }
    return run;
}

void sleepMs(int ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, 0);
}

// Waits up to `seconds` for the run to end: its wait status, or -1 (and the
// run killed) when it still runs then. `usage` gets what it used.
int finish(const ReplayRun& run, int seconds, struct rusage* usage = 0) {
    struct rusage u;
    for (int i = 0; i < seconds * 100; i++) {
        int status;
        pid_t done = wait4(run.pid, &status, WNOHANG, &u);
        if (done == run.pid) {
            if (usage)
                *usage = u;
            return status;
        }
        sleepMs(10);
    }
    kill(run.pid, SIGKILL);
    int status;
    waitpid(run.pid, &status, 0);
    return -1;
}

// A script that runs for hours of real time: its one line is due at 4000000 s.
const std::string endless = "at 4000000000 quit\n";

struct StopSignal {
    int number;
    const char* name;
};

const StopSignal stopSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

// SDL turns these signals into quit events, which the scripted platform never
// reads: the tool itself ends the run, rather than play on to the script's end
// and exit with status 0.
TEST(ReplayStop, EachStopSignalEndsTheRunAtOnceWithItsStatus) {
    for (const StopSignal& s : stopSignals) {
        ReplayRun run = start(testenv::dataDir(), endless);
        sleepMs(300);
        kill(run.pid, s.number);
        int status = finish(run, 5);
        ASSERT_NE(-1, status) << s.name << ": still running 5 s after the signal";
        ASSERT_TRUE(WIFEXITED(status)) << s.name << ": ended by the signal itself";
        EXPECT_EQ(128 + s.number, WEXITSTATUS(status)) << s.name;
        EXPECT_EQ(std::string("drevak-replay: stopped by ") + s.name + "\n",
                  testenv::readFile(run.err));
    }
}

// A reader that stops reading (drevak-replay ... | less, left alone): the
// tool's write waits for room in the pipe, and a stop signal still ends the
// run at once with its line and status, not only once the reader goes (with
// 141) and the write is let go.
TEST(ReplayStop, EachStopSignalEndsARunWhoseReaderStoppedReading) {
    std::string script;
    for (int t = 0; t < 200000; t += 16)
        script += "at " + std::to_string(t) + " dump\n";
    script += endless;
    for (const StopSignal& s : stopSignals) {
        int pipeEnds[2];
        ASSERT_EQ(0, pipe(pipeEnds));
        ReplayRun run = start(testenv::dataDir(), script, 0, pipeEnds[1]);
        close(pipeEnds[1]);
        // Full: what the pipe holds stops growing once the tool waits for room.
        int held = -1, was = -2;
        for (int i = 0; i < 500 && (held != was || held <= 0); i++) {
            was = held;
            sleepMs(20);
            ioctl(pipeEnds[0], FIONREAD, &held);
        }
        ASSERT_GT(held, 0) << s.name << ": nothing was written";
        ASSERT_EQ(held, was) << s.name << ": the pipe never filled";
        ASSERT_GE(held, fcntl(pipeEnds[0], F_GETPIPE_SZ) / 2) << s.name << ": stopped writing early";
        kill(run.pid, s.number);
        int status = finish(run, 5);
        close(pipeEnds[0]);
        ASSERT_NE(-1, status) << s.name << ": still running 5 s after the signal";
        ASSERT_TRUE(WIFEXITED(status)) << s.name << ": ended by a signal";
        EXPECT_EQ(128 + s.number, WEXITSTATUS(status)) << s.name;
        EXPECT_EQ(std::string("drevak-replay: stopped by ") + s.name + "\n",
                  testenv::readFile(run.err));
    }
}

// Names in a folder other than . and ..
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (struct dirent* e = d ? readdir(d) : 0)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    if (d)
        closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// A shot at every frame, stopped at moments that fall inside a shot's writing
// as often as not: the shot's name always holds a whole picture, and nothing
// else is left in the folder.
TEST(ReplayStop, AStoppedRunLeavesEveryShotWhole) {
    std::string script;
    for (int t = 0; t < 3000 * 16; t += 16)
        script += "at " + std::to_string(t) + " shot frame.bmp\n";
    script += endless;
    const size_t whole = 54 + 800 * 600 * 3;  // SDL's 24-bit BMP of the screen
    for (int attempt = 0; attempt < 6; attempt++) {
        std::string dir = testenv::makeTempDir();
        testenv::writeWorkingFont(dir + "/font1");
        testenv::writeWorkingFont(dir + "/font2");
        ReplayRun run = start(dir, script);
        struct stat st;
        for (int i = 0; i < 500 && stat((dir + "/frame.bmp").c_str(), &st) != 0; i++)
            sleepMs(10);
        sleepMs(20 + 37 * attempt);
        kill(run.pid, SIGTERM);
        int status = finish(run, 5);
        ASSERT_NE(-1, status) << "still running 5 s after SIGTERM";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(128 + SIGTERM, WEXITSTATUS(status));
        std::vector<std::string> expected = {"font1", "font2", "frame.bmp"};
        EXPECT_EQ(expected, namesIn(dir)) << "attempt " << attempt;
        EXPECT_EQ(whole, testenv::readFile(dir + "/frame.bmp").size()) << "attempt " << attempt;
    }
}

// Lines of 10 bytes, the shortest an action can be, each kept by the tool.
std::string shortestLines(size_t bytes) {
    std::string script;
    script.reserve(bytes);
    while (script.size() + 10 <= bytes)
        script += "at 0 quit\n";
    return script;
}

// Reading a script, the tool's peak grows by at most 2 times the script's size
// over a one-line script's, even for the shortest lines.
TEST(ReplayMemory, ALargeScriptTakesAtMostTwiceItsSize) {
#ifdef DREVAK_ASAN
    GTEST_SKIP() << "AddressSanitizer's allocator and shadow memory change what a process holds";
#endif
    struct rusage small = {}, large = {};
    ASSERT_EQ(0, finish(start(testenv::dataDir(), "at 0 quit\n"), 60, &small));
    const size_t bytes = 30 << 20;
    ASSERT_EQ(0, finish(start(testenv::dataDir(), shortestLines(bytes)), 60, &large));
    long grownKb = large.ru_maxrss - small.ru_maxrss;
    EXPECT_LE(grownKb, (long)(2 * bytes / 1024))
        << "peak " << large.ru_maxrss << " kB for a " << bytes / 1024 << " kB script, "
        << small.ru_maxrss << " kB for one line";
}

// Under an address-space limit, as `ulimit -v` sets, the tool never aborts (an
// uncaught std::bad_alloc, status 134): a 51 MB script runs under 300000 kB;
// under 100000 kB it is refused on one line.
TEST(ReplayMemory, ALargeScriptUnderAMemoryLimitNeverAborts) {
#ifdef DREVAK_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any such limit";
#endif
    std::string script;
    script.reserve(51300000);
    for (int i = 0; i < 2700000; i++)
        script += "at 100 press SPACE\n";
    ReplayRun run = start(testenv::dataDir(), script, 300000);
    int status = finish(run, 60);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << ": " << testenv::readFile(run.err);
    EXPECT_EQ(0, WEXITSTATUS(status)) << testenv::readFile(run.err);

    run = start(testenv::dataDir(), script, 100000);
    status = finish(run, 60);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << ": " << testenv::readFile(run.err);
    EXPECT_EQ(2, WEXITSTATUS(status));
    std::string err = testenv::readFile(run.err);
    EXPECT_NE(std::string::npos, err.find("too large for the memory the tool may take (51300000 bytes)\n"))
        << err;
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
}

// A script larger than the tool reads at all (64 MiB) is refused before it is
// read: a file of zeros, made sparse, so it takes no room on disk.
TEST(ReplayMemory, AScriptOverTheSizeLimitIsRefused) {
    std::string scratch = testenv::makeTempDir();
    std::string path = scratch + "/huge.txt";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ftruncate(fd, (64 << 20) + 1));
    close(fd);
    testenv::ProgramRun r = testenv::runReplay(testenv::dataDir(), path, ">/dev/null");
    EXPECT_EQ(2, r.status);
    EXPECT_EQ("drevak-replay: " + path + ": larger than a script may be (67108864 bytes)\n", r.err);
}

} // namespace
