// The real game executable: started outside its data it explains itself and
// exits 1; started in its data it runs until the system asks it to quit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "support/TestEnv.h"

namespace {

const std::string game = std::string(DREVAK_BUILD_DIR) + "/drevak";

struct Child {
    pid_t pid;
    int errFd;  // read end of its stderr
};

Child start(const std::string& dir) {
    int fds[2];
    EXPECT_EQ(0, pipe(fds));
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 2);
        close(fds[0]);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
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

TEST(Startup, InItsDataTheGameRunsUntilAskedToQuit) {
    Child c = start(testenv::dataDir());
    EXPECT_EQ(-1, waitFor(c.pid, 1500)) << "the game stopped by itself";
    // SDL turns SIGTERM into a quit event: the title screen ends the program.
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

} // namespace
