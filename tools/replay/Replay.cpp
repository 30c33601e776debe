// drevak-replay: runs the whole game headless from a script on the scripted
// platform. The clock starts at 0 and advances 16 ms at every flip (a 60 Hz
// display) and 1 ms at every loop pass that does not flip (scripted::useDisplayClock);
// a stall line moves it on at once.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "ReplayScript.h"
#include "ScriptInput.h"
#include "level/Level.h"
#include "platform/RegularFile.h"
#include "platform/Scripted.h"
#include "shell/Shell.h"

// A script line as the run keeps it: 16 bytes, with shot names in one pool,
// so that a large script's lines take little more memory than its text.
struct Step {
    Uint32 ms;
    Uint32 value;    // stall: how far the clock jumps; shot: where its name starts in shotNames
    int lineNumber;
    Uint16 key;      // press and release
    Uint8 verb;      // a ReplayVerb
};

static std::vector<Step> steps;  // in time order; lines with equal times in script order
static std::string shotNames;    // each name followed by a NUL
static size_t nextInput = 0;     // next press, release, quit or stall to apply
static size_t nextOutput = 0;    // next shot or dump to make
static Uint32 lastMs = 0;        // the run ends once the clock has passed this
static bool runFailed = false;   // a shot or a dump could not be written: exit status 1
static bool dumpsFailed = false; // standard output failed (said once)

// Largest script the tool reads: the longest one in tests/replays is 21 kB.
static const off_t maxScriptBytes = 64 << 20;

static bool isOutput(Uint8 verb) { return verb == verbShot || verb == verbDump; }

// The first step at or after i that is an output (or an input, when !outputs).
static size_t nextOf(size_t i, bool outputs) {
    while (i < steps.size() && isOutput(steps[i].verb) != outputs)
        i++;
    return i;
}

static void holdStops(bool hold);

// Writes s as a JSON string.
static void jsonString(std::string& out, const char* s) {
    out += '"';
    for (; s && *s; s++) {
        unsigned char c = (unsigned char)*s;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            snprintf(hex, sizeof(hex), "\\u%04x", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    out += '"';
}

static void field(std::string& out, const char* name, long long value, bool comma = true) {
    char buffer[64];
    snprintf(buffer, sizeof(buffer), "\"%s\":%lld", name, value);
    out += buffer;
    if (comma)
        out += ',';
}

static void ship(std::string& out, const char* name, const Player& p) {
    out += '"';
    out += name;
    out += "\":{";
    field(out, "x", p.x);
    field(out, "y", p.y);
    field(out, "craft", p.craft);
    field(out, "shield", p.shield);
    field(out, "gunLevel", p.gunLevel);
    field(out, "heavyAmmo", p.heavyAmmo);
    field(out, "dead", p.dead);
    field(out, "direction", p.direction, false);
    out += "},";
}

static const char* screenName() {
    if (shownScreen == screenCredits)
        return "credits";
    if (shownScreen == screenGame)
        return PAUSED ? "pause" : "game";
    return "title";
}

// One line of JSON with the world's state.
static void dump(Uint32 t) {
    std::string out = "{";
    field(out, "t", t);
    out += "\"screen\":";
    jsonString(out, screenName());
    out += ',';
    field(out, "curLvl", curLvl);
    field(out, "levelNum", lvl.levelNum);
    field(out, "startTime", lvl.startTime);
    field(out, "score", lvl.score);
    field(out, "highScore", highScore);
    field(out, "hardMode", lvl.hardMode);
    field(out, "gameOver", lvl.gameOver);
    field(out, "curLine", lvl.curLine);
    bool line = lvl.curLine >= 0 && lvl.curLine < Level::maxLines;
    out += "\"speaker\":";
    jsonString(out, line ? lvl.lineSpeaker[(int)lvl.curLine] : "");
    out += ",\"text\":";
    jsonString(out, line ? lvl.lineText[(int)lvl.curLine] : "");
    out += ",\"lastKill\":";
    char lastKill[Level::lastKillSize + 1];
    snprintf(lastKill, sizeof(lastKill), "%.*s", Level::lastKillSize - 1, lvl.lastKill);
    jsonString(out, lastKill);
    out += ',';
    field(out, "nextEvent", lvl.nextEvent);
    out += "\"banner\":{";
    field(out, "x", lvl.banner.x);
    field(out, "y", lvl.banner.y, false);
    out += "},";
    ship(out, "player", lvl.player);
    ship(out, "ally", lvl.ally);
    out += "\"enemies\":[";
    for (int e = 0; e < Level::enemySlots; e++) {
        const Enemy& en = lvl.enemy[e];
        out += '{';
        field(out, "slot", e);
        field(out, "craft", en.craft);
        field(out, "x", en.x);
        field(out, "y", en.y);
        field(out, "health", en.health);
        field(out, "orders", en.orders);
        field(out, "deathTime", en.deathTime, false);
        out += e + 1 < Level::enemySlots ? "}," : "}";
    }
    out += "]}\n";
    // A stop signal waits until the line is out whole.
    holdStops(true);
    fputs(out.c_str(), stdout);
    bool failed = fflush(stdout) != 0 || ferror(stdout);
    holdStops(false);
    if (failed) {
        if (!dumpsFailed)
            fprintf(stderr, "drevak-replay: cannot write the dumps to standard output: %s\n",
                    strerror(errno));
        dumpsFailed = runFailed = true;
    }
}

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
static void installStopHandlers() {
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

// Holds the stop signals back (true) or lets them through again (false), so
// that the handler always knows the temporary shot's name and a dump line
// goes out whole.
static void holdStops(bool hold) {
    static sigset_t before;
    sigset_t set;
    sigemptyset(&set);
    for (int s : stopSignals)
        sigaddset(&set, s);
    if (hold)
        sigprocmask(SIG_BLOCK, &set, &before);
    else
        sigprocmask(SIG_SETMASK, &before, 0);
}

// The folder the tool runs in, open: shots are written beneath it only.
static int runFolder = -1;
static std::string runFolderFault;  // why it could not be opened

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
static bool saveShot(SDL_Surface* surface, const std::string& name, std::string& why) {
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

// The exit status of a run that ended with status `status`: 1 if a shot or a
// dump could not be written, or if shots or dumps were still due when the game
// ended (each said on stderr).
static int finish(int status, bool gameEnded) {
    if (gameEnded && status == 0 && nextOutput < steps.size()) {
        std::string missed;
        const size_t named = 3;  // lines named in the message; the rest are counted
        size_t left = 0;
        for (size_t i = nextOutput; i < steps.size(); i = nextOf(i + 1, true), left++) {
            if (left >= named)
                continue;
            const Step& l = steps[i];
            missed += left == 0 ? "" : ", ";
            missed += "line " + std::to_string(l.lineNumber) + " (";
            missed += l.verb == verbDump ? "dump" : "shot " + quoteWord(&shotNames[l.value]);
            missed += " at " + std::to_string(l.ms) + " ms)";
        }
        if (left > named)
            missed += " and " + std::to_string(left - named) + " more";
        fprintf(stderr, "drevak-replay: the game ended at %u ms, before %s\n",
                (unsigned)scripted::now, missed.c_str());
        runFailed = true;
    }
    if ((fflush(stdout) != 0 || ferror(stdout)) && !dumpsFailed) {
        fprintf(stderr, "drevak-replay: cannot write the dumps to standard output: %s\n",
                strerror(errno));
        runFailed = true;
    }
    return status != 0 ? status : runFailed ? 1 : 0;
}

static void endRunIfOver() {
    if (scripted::now > lastMs && nextInput >= steps.size() && nextOutput >= steps.size())
        exit(finish(0, false));
}

// Start of every pass: the run ends once its last line has passed; otherwise
// every input that is due is queued, as far as the event queue has room. A
// stall moves the clock on at once, as a stopped process finds it moved on
// when it runs again: what fell due meanwhile is queued in the same pass.
static void passStart() {
    static bool started = false;
    if (!started) {
        installStopHandlers();
        started = true;
    }
    endRunIfOver();
    while (nextInput < steps.size() && steps[nextInput].ms <= scripted::now) {
        const Step& s = steps[nextInput];
        if (s.verb == verbStall) {
            scripted::now += s.value;
        } else if (!roomForInput()) {
            break;
        } else {
            ReplayLine l;
            l.verb = (ReplayVerb)s.verb;
            l.key = (SDLKey)s.key;
            queueInput(l);
        }
        nextInput = nextOf(nextInput + 1, false);
    }
}

// Every flip: due shots and dumps see this frame.
static void flipped(SDL_Surface* surface) {
    Uint32 t = scripted::now;
    while (nextOutput < steps.size() && steps[nextOutput].ms <= t) {
        const Step& l = steps[nextOutput];
        nextOutput = nextOf(nextOutput + 1, true);
        std::string why;
        if (l.verb == verbDump) {
            dump(t);
        } else if (!saveShot(surface, &shotNames[l.value], why)) {
            fprintf(stderr, "drevak-replay: line %d: cannot save shot %s: %s\n", l.lineNumber,
                    quoteWord(&shotNames[l.value]).c_str(), why.c_str());
            runFailed = true;
        }
    }
}

// Keeps one parsed line as a step.
static void keepStep(const ReplayLine& l, void*) {
    Step s;
    s.ms = l.ms;
    s.value = l.stallMs;
    s.lineNumber = l.lineNumber;
    s.key = (Uint16)l.key;
    s.verb = (Uint8)l.verb;
    if (l.verb == verbShot) {
        s.value = (Uint32)shotNames.size();
        shotNames += l.file;
        shotNames += '\0';
    }
    steps.push_back(s);
}

// Reads and parses the script into the steps, in time order; false with the
// message in `why`. The script is read a piece at a time: what it costs in
// memory is its steps (16 bytes a line; a line has at least 10 bytes) and
// its shot names. A larger script than maxScriptBytes is refused, and so is
// one the memory cannot hold.
static bool readScript(const char* path, std::string& why) {
    int systemError;
    int fd = openRegularFile(path, systemError);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) != 0) {
        systemError = errno;
        close(fd);
        fd = -1;
    }
    if (fd < 0) {
        why = std::string("cannot read ") + path + ": " +
              (systemError ? strerror(systemError) : "not a regular file");
        return false;
    }
    off_t size = st.st_size;
    std::string tooLarge = std::string(path) + ": larger than a script may be (" +
                           std::to_string((long long)maxScriptBytes) + " bytes)";
    if (size > maxScriptBytes) {
        close(fd);
        why = tooLarge;
        return false;
    }
    try {
        steps.reserve((size_t)size / 10 + 1);
        ReplayReader reader;
        reader.init(keepStep, 0);
        static char piece[65536];
        off_t total = 0;
        ssize_t n;
        while ((n = read(fd, piece, sizeof(piece))) != 0) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                why = std::string("cannot read ") + path + ": " + strerror(errno);
                close(fd);
                return false;
            }
            total += n;
            if (total > maxScriptBytes) {
                why = tooLarge;
                close(fd);
                return false;
            }
            if (!reader.feed(piece, (size_t)n))
                break;
        }
        close(fd);
        if (!reader.finish()) {
            why = std::string(path) + ": " + reader.error;
            return false;
        }
        // Equal times keep script order: each line's number is its place.
        std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
            return a.ms != b.ms ? a.ms < b.ms : a.lineNumber < b.lineNumber;
        });
    } catch (const std::bad_alloc&) {
        close(fd);
        why = std::string(path) + ": too large for the memory the tool may take (" +
              std::to_string((long long)size) + " bytes)";
        return false;
    }
    ClockReach reach;
    reach.init();
    for (const Step& s : steps) {
        if (!reach.take(s.ms, (ReplayVerb)s.verb, s.value, s.lineNumber, why)) {
            why = std::string(path) + ": " + why;
            return false;
        }
        lastMs = std::max(lastMs, s.ms);
    }
    return true;
}
// With standard output or error closed, the next file opened would take its
// number and get the dumps or the messages (a shot file, say). Each closed one
// is held by /dev/null opened for reading, so that writes to it fail and are said.
static void holdClosedStandardStreams() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

int main(int argc, char** argv) {
    holdClosedStandardStreams();
    for (int i = 0; i < 3; i++) {
        struct sigaction was;
        stopIgnored[i] = sigaction(stopSignals[i], 0, &was) == 0 && was.sa_handler == SIG_IGN;
    }
    installStopHandlers();
    if (argc != 2) {
        fprintf(stderr, "usage: drevak-replay SCRIPT  (run it in the game's data folder)\n");
        return 2;
    }
    std::string error;
    if (!readScript(argv[1], error)) {
        fprintf(stderr, "drevak-replay: %s\n", error.c_str());
        return 2;
    }
    nextInput = nextOf(0, false);
    nextOutput = nextOf(0, true);
    runFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (runFolder < 0)
        runFolderFault = std::string("cannot open the folder the tool runs in: ") + strerror(errno);

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    scripted::reset();
    scripted::useDisplayClock(passStart, flipped);
    atexit(SDL_Quit);
    return finish(SDL_main(argc, argv), true);
}
