// The real game executable: started outside its data, or where no display
// can be opened, it explains itself and exits 1; started in its data it runs
// until the system asks it to quit.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Further variables a child starts with: a null value is unset.
struct Variable {
    const char* name;
    const char* value;
};

Child start(const std::string& dir, const Display& display = chosenDummy,
            const std::vector<Variable>& more = {}) {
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
        for (const Variable& v : more)
            setOrUnset(v.name, v.value);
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

// Starts the game in a folder without its data: what it wrote on stderr, once
// it has exited with status 1 on one line (each fault a failure of the test).
std::string startWithoutData(const std::string& dir) {
    Child c = start(dir);
    int status = waitFor(c.pid, 10000);
    if (status == -1) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, &status, 0);
        ADD_FAILURE() << "the game kept running in a folder without its data";
    }
    std::string err = readAll(c.errFd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << err;
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
    return err;
}

TEST(Startup, OutsideItsDataTheGameNamesTheMissingFontAndExitsWithOne) {
    std::string empty = testenv::makeTempDir();
    std::string err = startWithoutData(empty);
    EXPECT_NE(std::string::npos, err.find("drevak: cannot load font \"font1\"")) << err;
    EXPECT_NE(std::string::npos, err.find("folder font1 not found (looked in " + empty + ")")) << err;
    EXPECT_NE(std::string::npos, err.find("run the game from its data folder")) << err;
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
}

// Control bytes in the path of the folder the game was started in are shown
// escaped, as the replay tool shows them: the error stays one line, and an
// escape sequence in a folder's name does not reach the terminal (a newline
// as it is would split the line in two).
TEST(Startup, ControlBytesInTheDataFolderArePrintedEscaped) {
    struct Case {
        const char* name;   // the folder's name
        const char* shown;  // how the message shows it
    };
    const Case cases[] = {
        // folder name              shown
        {"data\nfolder", "data\\x0afolder"},
        {"red\x1b[31m\x07", "red\\x1b[31m\\x07"},
        {"tab\tand\rreturn", "tab\\x09and\\x0dreturn"},
        {"plain folder", "plain folder"},
        {"d\xc3\xa9j\xc3\xa0 \"vu\"", "d\xc3\xa9j\xc3\xa0 \"vu\""},  // UTF-8 and quotes as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string parent = testenv::makeTempDir();
        std::string dir = parent + "/" + c.name;
        ASSERT_EQ(0, mkdir(dir.c_str(), 0755));
        std::string err = startWithoutData(dir);
        EXPECT_EQ(std::string::npos, err.find('\x1b')) << err;
        EXPECT_NE(std::string::npos, err.find("(looked in " + parent + "/" + c.shown + ")")) << err;
    }
}

// Checks that the child keeps running, then quits with status 0 and no word of
// its own on SIGTERM (SDL turns it into a quit event: the title screen ends
// the program).
// Sends the child SIGTERM: its wait status once it has ended, or -1 (and the
// child killed) when it still runs 10 s later.
int askToQuit(const Child& c) {
    kill(c.pid, SIGTERM);
    int status = waitFor(c.pid, 10000);
    if (status != -1)
        return status;
    kill(c.pid, SIGKILL);
    waitpid(c.pid, &status, 0);
    return -1;
}

void expectRunsUntilAskedToQuit(const Child& c) {
    EXPECT_EQ(-1, waitFor(c.pid, 1500)) << "the game stopped by itself";
    int status = askToQuit(c);
    if (status == -1)
        FAIL() << "the game did not quit on SIGTERM";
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
    // The runtime folder (XDG_RUNTIME_DIR): an empty one of the test's own, as
    // a login session has, none (over ssh, in a container, from cron: SDL's
    // Wayland probe used to print libwayland's "error: XDG_RUNTIME_DIR is
    // invalid or not set in the environment." first), or a relative path.
    enum Runtime { ownFolder, noFolder, relativeFolder };
    struct Case {
        const char* what;
        const char* x11;
        const char* wayland;
        Runtime runtime;
        const char* why;  // the reason between the parentheses
    };
    // An X display number and a Wayland socket name that no server uses here.
    const Case cases[] = {
        // what                 DISPLAY  WAYLAND_DISPLAY  runtime  reason
        {"neither set", 0, 0, ownFolder, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {"both empty", "", "", ownFolder, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {"no X server", ":4093", 0, ownFolder,
         "DISPLAY=:4093 could not be opened, WAYLAND_DISPLAY is not set"},
        {"no Wayland server", 0, "drevak-no-such-display", ownFolder,
         "WAYLAND_DISPLAY=drevak-no-such-display could not be opened, DISPLAY is not set"},
        {"neither server", ":4093", "drevak-no-such-display", ownFolder,
         "neither DISPLAY=:4093 nor WAYLAND_DISPLAY=drevak-no-such-display could be opened"},
        {"control bytes in DISPLAY", ":4093\n\x1b[2J", 0, ownFolder,
         "DISPLAY=:4093\\x0a\\x1b[2J could not be opened, WAYLAND_DISPLAY is not set"},
        {"neither set, no runtime folder", 0, 0, noFolder, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {"no X server, no runtime folder", ":4093", 0, noFolder,
         "DISPLAY=:4093 could not be opened, WAYLAND_DISPLAY is not set"},
        {"no Wayland server, no runtime folder", 0, "drevak-no-such-display", noFolder,
         "WAYLAND_DISPLAY=drevak-no-such-display could not be opened, DISPLAY is not set"},
        {"no Wayland socket at an absolute path, no runtime folder", 0, "/nonexistent/wayland-0",
         noFolder, "WAYLAND_DISPLAY=/nonexistent/wayland-0 could not be opened, DISPLAY is not set"},
        {"neither set, a relative runtime folder", 0, 0, relativeFolder,
         "DISPLAY and WAYLAND_DISPLAY are not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* noOrRelative = c.runtime == noFolder ? 0 : "run/user";
        Child child = start(testenv::dataDir(), Display{0, c.x11, c.wayland},
                            c.runtime == ownFolder
                                ? std::vector<Variable>()
                                : std::vector<Variable>{{"XDG_RUNTIME_DIR", noOrRelative}});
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

// The names of a process's threads.
std::string threadNames(pid_t pid) {
    std::string names;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(tasks.c_str());
    while (struct dirent* e = d ? readdir(d) : 0)
        if (e->d_name[0] != '.')
            names += testenv::readFile(tasks + "/" + e->d_name + "/comm");
    if (d)
        closedir(d);
    return names;
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The game plays no sound and leaves the sound system alone: SDL's audio runs
// on its silent driver unless the user chose one, so no ALSA hotplug thread
// runs and PulseAudio makes no folder in the user's runtime folder (or in
// ~/.config).
TEST(Startup, TheGameLeavesTheSoundSystemAloneUnlessTheUserChoseADriver) {
    struct Case {
        const char* what;
        const char* audio;  // SDL_AUDIODRIVER; null: unset
        bool sound;         // whether the sound system is opened
    };
    const Case cases[] = {
        // what                 SDL_AUDIODRIVER  sound
        {"no driver chosen", 0, false},
        {"an empty choice", "", false},
        {"PulseAudio chosen", "pulseaudio", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string runtime = testenv::makeTempDir(), home = testenv::makeTempDir();
        Child child = start(testenv::dataDir(), chosenDummy,
                            {{"XDG_RUNTIME_DIR", runtime.c_str()}, {"HOME", home.c_str()},
                             {"SDL_AUDIODRIVER", c.audio}});
        EXPECT_EQ(-1, waitFor(child.pid, 1000)) << "the game stopped by itself";
        std::string threads = threadNames(child.pid);
        int status = askToQuit(child);
        std::string err = readAll(child.errFd);
        EXPECT_NE(-1, status) << "the game did not quit on SIGTERM";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
        EXPECT_EQ(c.sound, exists(runtime + "/pulse")) << "PulseAudio's folder";
        EXPECT_FALSE(exists(home + "/.config/pulse"));
        if (!c.sound) {
            EXPECT_EQ(std::string::npos, threads.find("ALSA")) << threads;
            EXPECT_EQ("", err);
        }
    }
}

// A driver the user chose is taken as it is, even one that shows nothing.
TEST(Startup, AChosenOffscreenDriverRunsTheGameUntilAskedToQuit) {
    expectRunsUntilAskedToQuit(start(testenv::dataDir(), Display{"offscreen", 0, 0}));
}

} // namespace
