// The real game executable: started outside its data, or where no display
// can be opened, it explains itself and exits 1; started in its data it runs
// until the system asks it to quit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "support/Programs.h"
#include "support/TestEnv.h"

namespace {

const std::string game = std::string(DREVAK_BUILD_DIR) + "/drevak";

struct Child {
    pid_t pid;
    int errFd;  // read end of its stderr
};

// The display set-up a child starts with; a null value is unset.
struct Display {
    const char* driver;   // SDL_VIDEODRIVER
    const char* x11;      // DISPLAY
    const char* wayland;  // WAYLAND_DISPLAY
};

// SDL's dummy driver, chosen as the tests do; the display variables as they are.
const Display chosenDummy = {"dummy", 0, 0};

void setOrUnset(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

Child start(const std::string& dir, const Display& display = chosenDummy) {
    // Made before the fork: the child only sets its environment and runs the game.
    std::string runtimeDir = display.driver ? "" : testenv::makeTempDir();
    std::string emulator = testenv::emulator();  // a cross build's qemu-user, or empty
    int fds[2];
    EXPECT_EQ(0, pipe(fds));
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 2);
        close(fds[0]);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        setOrUnset("SDL_VIDEODRIVER", display.driver);
        if (!display.driver) {
            // SDL picks a driver by itself: only the displays named here may
            // be found. An empty runtime folder of its own, as a login session
            // has one, holds no Wayland socket, not even the default one.
            setOrUnset("DISPLAY", display.x11);
            setOrUnset("WAYLAND_DISPLAY", display.wayland);
            setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        }
        bool dummy = display.driver && std::string(display.driver) == "dummy";
        if (!dummy && getenv("ASAN_OPTIONS")) {
            // The sanitizer build: the real drivers' libraries (X11, Wayland,
            // D-Bus, Mesa) leak at exit and deadlock the full-stack unwinder,
            // so this child runs as the real-display test does (later
            // options win).
            std::string options = getenv("ASAN_OPTIONS");
            options += ":detect_leaks=0:fast_unwind_on_malloc=1";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
        }
        if (!emulator.empty())
            execl(emulator.c_str(), emulator.c_str(), game.c_str(), (char*)0);
        else
            execl(game.c_str(), game.c_str(), (char*)0);
        _exit(127);
    }
    close(fds[1]);
    return Child{pid, fds[0]};
}

std::string readAll(int fd) {
    std::string out;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) > 0)
        out.append(buffer, n);
    close(fd);
    return out;
}

// Waits up to `ms` for the child; returns its wait status or -1 if it still runs.
int waitFor(pid_t pid, int ms) {
    for (int waited = 0; waited <= ms; waited += 10) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        usleep(10000);
    }
    return -1;
}

TEST(Startup, OutsideItsDataTheGameNamesTheMissingFontAndExitsWithOne) {
    std::string empty = testenv::makeTempDir();
    Child c = start(empty);
    int status = waitFor(c.pid, 10000);
    ASSERT_NE(-1, status) << "the game kept running in an empty folder";
    std::string err = readAll(c.errFd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_NE(std::string::npos, err.find("drevak: cannot load font \"font1\"")) << err;
    EXPECT_NE(std::string::npos, err.find("folder font1 not found (looked in " + empty + ")")) << err;
    EXPECT_NE(std::string::npos, err.find("run the game from its data folder")) << err;
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
}

// Checks that the child keeps running, then quits with status 0 and no word of
// its own on SIGTERM (SDL turns it into a quit event: the title screen ends
// the program).
void expectRunsUntilAskedToQuit(const Child& c) {
    EXPECT_EQ(-1, waitFor(c.pid, 1500)) << "the game stopped by itself";
    kill(c.pid, SIGTERM);
    int status = waitFor(c.pid, 10000);
    if (status == -1) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, &status, 0);
        FAIL() << "the game did not quit on SIGTERM";
    }
    std::string err = readAll(c.errFd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(std::string::npos, err.find("drevak:")) << err;
}

TEST(Startup, InItsDataTheGameRunsUntilAskedToQuit) {
    expectRunsUntilAskedToQuit(start(testenv::dataDir()));
}

// Started in its data where no display can be opened, with no driver chosen:
// SDL would fall back to a driver that shows nothing; the game says why on
// one line and exits 1 instead of running unseen.
TEST(Startup, WithoutADisplayTheGameSaysSoOnOneLineAndExitsWithOne) {
    struct Case {
        const char* what;
        const char* x11;
        const char* wayland;
        const char* why;  // the reason between the parentheses
    };
    // An X display number and a Wayland socket name that no server uses here.
    const Case cases[] = {
        // what                 DISPLAY  WAYLAND_DISPLAY  reason
        {"neither set", 0, 0, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {"both empty", "", "", "DISPLAY and WAYLAND_DISPLAY are not set"},
        {"no X server", ":4093", 0,
         "DISPLAY=:4093 could not be opened, WAYLAND_DISPLAY is not set"},
        {"no Wayland server", 0, "drevak-no-such-display",
         "WAYLAND_DISPLAY=drevak-no-such-display could not be opened, DISPLAY is not set"},
        {"neither server", ":4093", "drevak-no-such-display",
         "neither DISPLAY=:4093 nor WAYLAND_DISPLAY=drevak-no-such-display could be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Child child = start(testenv::dataDir(), Display{0, c.x11, c.wayland});
        int status = waitFor(child.pid, 10000);
        if (status == -1) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            close(child.errFd);
            ADD_FAILURE() << "the game kept running without a display";
            continue;
        }
        std::string err = readAll(child.errFd);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(1, WEXITSTATUS(status));
        EXPECT_EQ(std::string("drevak: no display to open (") + c.why +
                      "): start it from a desktop session\n",
                  err);
    }
}

// A driver the user chose is taken as it is, even one that shows nothing.
TEST(Startup, AChosenOffscreenDriverRunsTheGameUntilAskedToQuit) {
    expectRunsUntilAskedToQuit(start(testenv::dataDir(), Display{"offscreen", 0, 0}));
}

} // namespace
