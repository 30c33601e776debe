// libdrevak-scripted-input: preloaded into the real game by bench/memory, it
// plays a replay script (DREVAK_SCRIPT) through SDL itself: the game's clock,
// events and key state come from the script on the replay tool's display clock
// (16 ms a flip, 1 ms a pass without one), while every flip still goes to SDL
// and shows the frame. Shots are saved into the working folder, as
// drevak-replay saves them (the script reader takes only names inside it);
// dumps are left out. The program ends when it ends by itself or once the
// script's last line has passed; then the number of flips is written to the
// file DREVAK_SCRIPT_FLIPS (if set).
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/Scripted.h"
#include "tools/replay/ReplayScript.h"
#include "tools/replay/ScriptInput.h"

namespace {

std::vector<ReplayLine> inputs;  // presses, releases and quits, in time order
std::vector<ReplayLine> shots;   // in time order
size_t nextInput = 0;
size_t nextShot = 0;
Uint32 lastMs = 0;
int realFlips = 0;

void fail(const char* what, const std::string& detail) {
    fprintf(stderr, "libdrevak-scripted-input: %s%s\n", what, detail.c_str());
    _exit(2);
}

// At the end of the program, however it ends: the number of flips.
void writeFlips() {
    if (const char* file = getenv("DREVAK_SCRIPT_FLIPS")) {
        FILE* out = fopen(file, "w");
        if (!out || fprintf(out, "%d\n", realFlips) < 0 || fclose(out) != 0)
            fail("cannot write ", file);
    }
}

void endIfOver() {
    if (scripted::now > lastMs && nextInput >= inputs.size() && nextShot >= shots.size())
        exit(0);
}

// As drevak-replay: at the start of every pass, every input that is due, as
// far as the event queue has room.
void passStart() {
    endIfOver();
    while (nextInput < inputs.size() && inputs[nextInput].ms <= scripted::now && roomForInput())
        queueInput(inputs[nextInput++]);
}

// Reads the script once, before the game first asks for the clock or an event.
void start() {
    static bool started = false;
    if (started)
        return;
    started = true;
    const char* file = getenv("DREVAK_SCRIPT");
    if (!file)
        fail("DREVAK_SCRIPT names no script", "");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        fail("cannot read ", file);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ReplayLine> lines;
    std::string error;
    if (!parseReplayScript(text.str(), lines, error))
        fail("", std::string(file) + ": " + error);
    for (const ReplayLine& l : lines) {
        lastMs = std::max(lastMs, l.ms);
        if (l.verb == verbPress || l.verb == verbRelease || l.verb == verbQuit)
            inputs.push_back(l);
        else if (l.verb == verbShot)
            shots.push_back(l);
    }
    auto byTime = [](const ReplayLine& a, const ReplayLine& b) { return a.ms < b.ms; };
    std::stable_sort(inputs.begin(), inputs.end(), byTime);
    std::stable_sort(shots.begin(), shots.end(), byTime);
    scripted::reset();
    scripted::useDisplayClock(passStart, 0);
    atexit(writeFlips);
}

} // namespace

extern "C" __attribute__((visibility("default"))) Uint32 SDL_GetTicks() {
    start();
    return platGetTicks();
}

extern "C" __attribute__((visibility("default"))) int SDL_PollEvent(SDL_Event* event) {
    start();
    return platPollEvent(event);
}

extern "C" __attribute__((visibility("default"))) Uint8* SDL_GetKeyState(int* count) {
    start();
    if (count)
        *count = scripted::keyCount;
    return platGetKeyState();
}

extern "C" __attribute__((visibility("default"))) int SDL_Flip(SDL_Surface* screen) {
    start();
    static int (*real)(SDL_Surface*) = (int (*)(SDL_Surface*))dlsym(RTLD_NEXT, "SDL_Flip");
    if (!real)
        fail("no SDL_Flip to wrap", "");
    // As drevak-replay: the shots that are due see this frame.
    while (nextShot < shots.size() && shots[nextShot].ms <= scripted::now) {
        const ReplayLine& l = shots[nextShot++];
        if (SDL_SaveBMP(screen, l.file.c_str()) != 0)
            fail("cannot save shot ", l.file);
    }
    int result = real(screen);
    realFlips++;
    platFlip(screen);  // the display clock moves on
    return result;
}
