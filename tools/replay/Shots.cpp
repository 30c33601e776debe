// Shots and stopping: a shot is written beneath the folder the tool runs in,
// never through a link, under a temporary name that a stop signal removes.
#include "Shots.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ReplayScript.h"

// Stopping: SIGTERM, SIGINT and SIGHUP end the run at once, with one line
// naming the signal and status 128 + its number. A shot being written lives
// under a temporary name until it is whole, and the handler removes it.
static const int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};
static const char* const stopNames[] = {"SIGTERM", "SIGINT", "SIGHUP"};
static bool stopIgnored[3];              // ignored when the tool started (nohup): left so
static int tempFolder = -1;              // where the shot being written is
static char tempName[64];                // its temporary name there
static volatile sig_atomic_t tempInUse = 0;

static void stopped(int signal) {
    if (tempInUse)
        unlinkat(tempFolder, tempName, 0);
    const char* name = "a signal";
    for (int i = 0; i < 3; i++)
        if (stopSignals[i] == signal)
            name = stopNames[i];
    char line[64] = "drevak-replay: stopped by ";
    size_t n = strlen(line);
    for (const char* c = name; *c && n < sizeof(line) - 2; c++)
        line[n++] = *c;
    line[n++] = '\n';
    ssize_t written = write(STDERR_FILENO, line, n);
    (void)written;
    _exit(128 + signal);
}

// SDL makes these signals quit events, which the scripted platform never
// reads. It leaves a handler that is already set alone, but the handlers are
// set again once SDL has started, so that they hold whatever it did.
void installStopHandlers() {
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = stopped;
    sigemptyset(&action.sa_mask);
    for (int s : stopSignals)
        sigaddset(&action.sa_mask, s);
    for (int i = 0; i < 3; i++)
        if (!stopIgnored[i])
            sigaction(stopSignals[i], &action, 0);
}

// The signal mask from before holdStops(true): what writeHeld lets through
// while it waits.
static sigset_t beforeHold;

// Holds the stop signals back (true) or lets them through again (false), so
// that the handler always knows the temporary shot's name.
void holdStops(bool hold) {
    sigset_t& before = beforeHold;
    sigset_t set;
    sigemptyset(&set);
    for (int s : stopSignals)
        sigaddset(&set, s);
    if (hold)
        sigprocmask(SIG_BLOCK, &set, &before);
    else
        sigprocmask(SIG_SETMASK, &before, 0);
}

bool writeHeld(int fd, const char* data, size_t size, int& error) {
    holdStops(true);
    bool written = true;
    while (size > 0) {
        // Only here can a stop come: the run then ends in the wait.
        struct pollfd out = {fd, POLLOUT, 0};
        if (ppoll(&out, 1, 0, &beforeHold) < 0 && errno != EINTR) {
            error = errno;
            written = false;
            break;
        }
        if (out.revents == 0)
            continue;
        // A pipe that has room takes a piece of PIPE_BUF bytes whole, at once.
        ssize_t n = write(fd, data, size < PIPE_BUF ? size : PIPE_BUF);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0) {
            error = errno;
            written = false;
            break;
        }
        data += n;
        size -= (size_t)n;
    }
    holdStops(false);
    return written;
}

// A signal ignored when the tool started (nohup) keeps being ignored.
void noteIgnoredStops() {
    for (int i = 0; i < 3; i++) {
        struct sigaction was;
        stopIgnored[i] = sigaction(stopSignals[i], 0, &was) == 0 && was.sa_handler == SIG_IGN;
    }
}

// The folder the tool runs in, open: shots are written beneath it only.
static int runFolder = -1;
static std::string runFolderFault;  // why it could not be opened

// Opened once the script is read; a failure is said at the first shot.
void openRunFolder() {
    runFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (runFolder < 0)
        runFolderFault = std::string("cannot open the folder the tool runs in: ") + strerror(errno);
}

// Opens the folder that holds the shot `name`, beneath the run folder, one
// name at a time and never through a symbolic link (a link could lead out of
// the folder); -1 with the reason in `why`. `leaf` is set to the file's name.
static int openShotFolder(const std::string& name, std::string& leaf, std::string& why) {
    if (runFolder < 0) {
        why = runFolderFault;
        return -1;
    }
    int folder = dup(runFolder);
    if (folder < 0) {
        why = strerror(errno);
        return -1;
    }
    size_t start = 0;
    for (;;) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            break;
        std::string part = name.substr(start, end - start);
        std::string through = name.substr(0, end);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        int next = openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            int error = errno;
            struct stat st;
            if (fstatat(folder, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                why = quoteWord(through) +
                      " is a symbolic link, not followed: shots stay inside the folder the tool runs in";
            else
                why = strerror(error);
            close(folder);
            return -1;
        }
        close(folder);
        folder = next;
    }
    leaf = name.substr(start);
    if (leaf.empty() || leaf == ".") {
        why = strerror(EISDIR);
        close(folder);
        return -1;
    }
    return folder;
}

// Whether the shot may take `leaf`'s place in `folder`; the reason in `why`
// if not. A script is outside input: a link there is never followed, and an
// existing file is replaced only if it is a BMP picture (starts with "BM"),
// never a text or any other file. It is opened without blocking (it could be
// a pipe), as writable (the tool replaces only what it could write), and
// checked once open.
static bool mayReplace(int folder, const std::string& leaf, std::string& why) {
    struct stat st;
    if (fstatat(folder, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        why = strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        why = "an existing file that is not a regular file (a symbolic link, not followed)";
        return false;
    }
    int fd = openat(folder, leaf.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        why = strerror(errno);
        return false;
    }
    char magic[2];
    bool bmp = false;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        why = "an existing file that is not a regular file";
    else if (pread(fd, magic, 2, 0) != 2 || magic[0] != 'B' || magic[1] != 'M')
        why = "an existing file that is not a BMP picture";
    else
        bmp = true;
    close(fd);
    return bmp;
}

// Writes the picture as a BMP to an open file; false with the reason in `why`.
static bool writeBmp(SDL_Surface* surface, int fd, std::string& why) {
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        why = strerror(errno);
        close(fd);
        return false;
    }
    SDL_RWops* rw = SDL_RWFromFP(f, 0);
    bool saved = rw && SDL_SaveBMP_RW(surface, rw, 1) == 0;
    if (!saved)
        why = SDL_GetError();
    bool written = fflush(f) == 0 && !ferror(f);
    if (saved && !written)
        why = strerror(errno);
    if (fclose(f) != 0 && saved && written) {
        why = strerror(errno);
        written = false;
    }
    return saved && written;
}

// Saves a shot as a BMP file beneath the run folder; false with the reason in
// `why`. It is written under a temporary name in the same folder and renamed
// into place whole, so that its name never holds half a picture.
bool saveShot(SDL_Surface* surface, const std::string& name, std::string& why) {
    std::string leaf;
    int folder = openShotFolder(name, leaf, why);
    if (folder < 0)
        return false;
    if (!mayReplace(folder, leaf, why)) {
        close(folder);
        return false;
    }
    // A name left by a run that was killed outright is passed over.
    static unsigned made = 0;
    holdStops(true);
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; tries++) {
        snprintf(tempName, sizeof(tempName), ".drevak-replay-%d-%u.tmp", (int)getpid(), made++);
        fd = openat(folder, tempName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd >= 0) {
        tempFolder = folder;
        tempInUse = 1;
    } else {
        why = strerror(errno);
    }
    holdStops(false);
    bool saved = fd >= 0 && writeBmp(surface, fd, why);
    holdStops(true);
    if (saved && renameat(folder, tempName, folder, leaf.c_str()) != 0) {
        why = strerror(errno);
        saved = false;
    }
    if (fd >= 0 && !saved)
        unlinkat(folder, tempName, 0);
    tempInUse = 0;
    holdStops(false);
    close(folder);
    return saved;
}
