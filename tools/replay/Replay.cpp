// drevak-replay: runs the whole game headless from a script on the scripted
// platform. The clock starts at 0 and advances 16 ms at every flip (a 60 Hz
// display) and 1 ms at every loop pass that does not flip (scripted::useDisplayClock).
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ReplayScript.h"
#include "ScriptInput.h"
#include "level/Level.h"
#include "platform/RegularFile.h"
#include "platform/Scripted.h"
#include "shell/Shell.h"

static std::vector<ReplayLine> script;
static size_t nextInput = 0;   // next press, release or quit to apply
static size_t nextOutput = 0;  // next shot or dump to make
static std::vector<size_t> inputs, outputs;
static Uint32 lastMs = 0;      // the run ends once the clock has passed this
static std::string startFolder; // shots are written here, the folder the tool was started in
static bool runFailed = false; // a shot or a dump could not be written: exit status 1
static bool dumpsFailed = false; // standard output failed (said once)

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
    fputs(out.c_str(), stdout);
    if (fflush(stdout) != 0 || ferror(stdout)) {
        if (!dumpsFailed)
            fprintf(stderr, "drevak-replay: cannot write the dumps to standard output: %s\n",
                    strerror(errno));
        dumpsFailed = runFailed = true;
    }
}

// Opens a shot's file, empty, for writing; -1 with the reason in `why`. A
// script is outside input: an existing file is replaced only if it is a BMP
// picture (starts with "BM"), never a text or any other file. An existing one
// is opened without blocking (it could be a pipe) and checked once open, so
// nothing can take its place between the check and the writes.
static int openShotFile(const std::string& path, std::string& why) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0)
        return fd;
    if (errno != EEXIST) {
        why = strerror(errno);
        return -1;
    }
    fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = strerror(errno);
        return -1;
    }
    struct stat st;
    char magic[2];
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "an existing file that is not a regular file";
    } else if (pread(fd, magic, 2, 0) != 2 || magic[0] != 'B' || magic[1] != 'M') {
        why = "an existing file that is not a BMP picture";
    } else if (ftruncate(fd, 0) != 0) {
        why = strerror(errno);
    } else {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    close(fd);
    return -1;
}

// Saves a shot as a BMP file; false with the reason in `why`.
static bool saveShot(SDL_Surface* surface, const std::string& path, std::string& why) {
    int fd = openShotFile(path, why);
    if (fd < 0)
        return false;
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

// The exit status of a run that ended with status `status`: 1 if a shot or a
// dump could not be written, or if shots or dumps were still due when the game
// ended (each said on stderr).
static int finish(int status, bool gameEnded) {
    if (gameEnded && status == 0 && nextOutput < outputs.size()) {
        std::string missed;
        const size_t named = 3;  // lines named in the message; the rest are counted
        size_t left = outputs.size() - nextOutput;
        for (size_t i = 0; i < left && i < named; i++) {
            const ReplayLine& l = script[outputs[nextOutput + i]];
            missed += i == 0 ? "" : ", ";
            missed += "line " + std::to_string(l.lineNumber) + " (";
            missed += l.verb == verbDump ? "dump" : "shot " + quoteWord(l.file);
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
    if (scripted::now > lastMs && nextInput >= inputs.size() && nextOutput >= outputs.size())
        exit(finish(0, false));
}

// Start of every pass: the run ends once its last line has passed; otherwise
// every input that is due is queued, as far as the event queue has room.
static void passStart() {
    endRunIfOver();
    while (nextInput < inputs.size() && script[inputs[nextInput]].ms <= scripted::now && roomForInput())
        queueInput(script[inputs[nextInput++]]);
}

// Every flip: due shots and dumps see this frame.
static void flipped(SDL_Surface* surface) {
    Uint32 t = scripted::now;
    while (nextOutput < outputs.size() && script[outputs[nextOutput]].ms <= t) {
        const ReplayLine& l = script[outputs[nextOutput++]];
        std::string why;
        if (l.verb == verbDump) {
            dump(t);
        } else if (!saveShot(surface, startFolder + "/" + l.file, why)) {
            fprintf(stderr, "drevak-replay: line %d: cannot save shot %s: %s\n", l.lineNumber,
                    quoteWord(l.file).c_str(), why.c_str());
            runFailed = true;
        }
    }
}

// Reads the whole script into `text`; false with the reason in `why`. Only a
// regular file is read, opened without blocking: a folder would read as an
// empty script, a pipe could wait forever.
static bool readScript(const char* path, std::string& text, std::string& why) {
    int systemError;
    int fd = openRegularFile(path, systemError);
    if (fd < 0) {
        why = systemError ? strerror(systemError) : "not a regular file";
        return false;
    }
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = strerror(errno);
            close(fd);
            return false;
        }
        text.append(buffer, (size_t)n);
    }
    close(fd);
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
    if (argc != 2) {
        fprintf(stderr, "usage: drevak-replay SCRIPT  (run it in the game's data folder)\n");
        return 2;
    }
    std::string text, error;
    if (!readScript(argv[1], text, error)) {
        fprintf(stderr, "drevak-replay: cannot read %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    if (!parseReplayScript(text, script, error)) {
        fprintf(stderr, "drevak-replay: %s: %s\n", argv[1], error.c_str());
        return 2;
    }

    char cwd[PATH_MAX];
    startFolder = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
    for (size_t i = 0; i < script.size(); i++) {
        const ReplayLine& l = script[i];
        if (l.ms > lastMs)
            lastMs = l.ms;
        (l.verb == verbShot || l.verb == verbDump ? outputs : inputs).push_back(i);
    }
    // Lines act in time order; lines with equal times in script order.
    auto byTime = [](size_t a, size_t b) { return script[a].ms < script[b].ms; };
    std::stable_sort(inputs.begin(), inputs.end(), byTime);
    std::stable_sort(outputs.begin(), outputs.end(), byTime);

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    scripted::reset();
    scripted::useDisplayClock(passStart, flipped);
    atexit(SDL_Quit);
    return finish(SDL_main(argc, argv), true);
}
