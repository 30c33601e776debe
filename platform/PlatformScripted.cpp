// The scripted platform used by tests and by drevak-replay.
#include "platform/Platform.h"
#include "platform/Scripted.h"

#include <string.h>

namespace scripted {

Uint32 now = 0;
Uint32 leftOut = 0;
Uint8 keyState[keyCount];
int flipCount = 0;
void (*beforePoll)() = 0;
void (*afterFlip)(SDL_Surface*) = 0;

// A ring of pending events: head is the next to take, count how many wait.
static SDL_Event queue[queueCapacity];
static int head = 0;
static int count = 0;

void reset() {
    now = 0;
    leftOut = 0;
    memset(keyState, 0, sizeof(keyState));
    flipCount = 0;
    beforePoll = 0;
    afterFlip = 0;
    head = 0;
    count = 0;
}

int queueEvent(const SDL_Event& event) {
    if (count == queueCapacity)
        return 0;
    queue[(head + count) % queueCapacity] = event;
    count++;
    return 1;
}

static void keyEvent(SDLKey key, Uint8 type) {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    queueEvent(e);
}

void press(SDLKey key) {
    if (key > 0 && key < keyCount)
        keyState[key] = 1;
    keyEvent(key, SDL_KEYDOWN);
}

void release(SDLKey key) {
    if (key > 0 && key < keyCount)
        keyState[key] = 0;
    keyEvent(key, SDL_KEYUP);
}

void quit() {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = SDL_QUIT;
    queueEvent(e);
}

int pending() { return count; }

static void (*passStartHook)() = 0;
static void (*flipHook)(SDL_Surface*) = 0;
static bool passEnded = true;     // the queue was found empty: the pass is over
static bool flippedInPass = false;

static void displayBeforePoll() {
    if (passEnded) {
        if (!flippedInPass)
            now += idlePassMs;
        flippedInPass = false;
        passEnded = false;
        if (passStartHook)
            passStartHook();
    }
    if (count == 0)
        passEnded = true;
}

static void displayAfterFlip(SDL_Surface* surface) {
    if (flipHook)
        flipHook(surface);
    now += flipMs;
    flippedInPass = true;
}

void useDisplayClock(void (*passStart)(), void (*flipped)(SDL_Surface*)) {
    passStartHook = passStart;
    flipHook = flipped;
    passEnded = true;
    flippedInPass = false;
    beforePoll = displayBeforePoll;
    afterFlip = displayAfterFlip;
}

} // namespace scripted

Uint32 platGetTicks() { return scripted::now - scripted::leftOut; }

void platLeaveOut(Uint32 ms) { scripted::leftOut += ms; }

int platPollEvent(SDL_Event* event) {
    if (scripted::beforePoll)
        scripted::beforePoll();
    if (scripted::count == 0)
        return 0;
    if (event)
        *event = scripted::queue[scripted::head];
    scripted::head = (scripted::head + 1) % scripted::queueCapacity;
    scripted::count--;
    return 1;
}

Uint8* platGetKeyState() { return scripted::keyState; }

void platFlip(SDL_Surface* surface) {
    scripted::flipCount++;
    if (scripted::afterFlip)
        scripted::afterFlip(surface);
}

// The tests and the replay tool run on their own clock, far faster than a display.
void platPrepareDisplay() {}

// Headless: there is no display that could go away.
void platWatchDisplay() {}

// Headless: there is no screen to fill.
void platFillScreen() {}
