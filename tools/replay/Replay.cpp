// drevak-replay: runs the whole game headless from a script on the scripted
// platform. The clock starts at 0 and advances 16 ms at every flip (a 60 Hz
// display) and 1 ms at every loop pass that does not flip (scripted::useDisplayClock);
// a stall line moves it on at once.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "Dump.h"
#include "ReplayScript.h"
#include "ScriptFile.h"
#include "ScriptInput.h"
#include "Shots.h"
#include "platform/Scripted.h"
#include "shell/Shell.h"

static size_t nextInput = 0;     // next press, release, quit or stall to apply
static size_t nextOutput = 0;    // next shot or dump to make
static bool runFailed = false;   // a shot or a dump could not be written: exit status 1

static bool isOutput(Uint8 verb) { return verb == verbShot || verb == verbDump; }

// The first step at or after i that is an output (or an input, when !outputs).
static size_t nextOf(size_t i, bool outputs) {
    while (i < steps.size() && isOutput(steps[i].verb) != outputs)
        i++;
    return i;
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
    if (!flushDumps())
        runFailed = true;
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
            if (!dump(t))
                runFailed = true;
        } else if (!saveShot(surface, &shotNames[l.value], why)) {
            fprintf(stderr, "drevak-replay: line %d: cannot save shot %s: %s\n", l.lineNumber,
                    quoteWord(&shotNames[l.value]).c_str(), why.c_str());
            runFailed = true;
        }
    }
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
    noteIgnoredStops();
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
    openRunFolder();

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    scripted::reset();
    scripted::useDisplayClock(passStart, flipped);
    atexit(SDL_Quit);
    return finish(SDL_main(argc, argv), true);
}
