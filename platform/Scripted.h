// The scripted platform: a clock, a key array and an event queue that tests and
// the replay tool set by hand, and flips that are counted instead of shown.
#ifndef DREVAK_SCRIPTED_H
#define DREVAK_SCRIPTED_H

#include <SDL.h>

namespace scripted {

const int queueCapacity = 256;
const int keyCount = SDLK_LAST;

extern Uint32 now;               // the machine's clock (SDL_GetTicks)
extern Uint32 leftOut;           // what the game left out of it: platGetTicks is now - leftOut
extern Uint8 keyState[keyCount]; // what platGetKeyState points at
extern int flipCount;            // flips since the last reset

// Optional hooks. beforePoll runs at the top of every platPollEvent call,
// afterFlip after every flip has been counted (with the flipped surface).
extern void (*beforePoll)();
extern void (*afterFlip)(SDL_Surface* surface);

// Clock to 0 with nothing left out, no keys down, empty queue, no flips, no hooks.
void reset();

// Queues an event; returns 0 when the queue is full and the event was dropped.
int queueEvent(const SDL_Event& event);

// Key goes down: a key-down event is queued and the key state set.
void press(SDLKey key);
// Key goes up: a key-up event is queued and the key state cleared.
void release(SDLKey key);
// A quit request from the system.
void quit();

// Number of queued events not yet taken.
int pending();

// The display model of drevak-replay and of the tools that must replay exactly
// like it: the clock advances flipMs at every flip (a 60 Hz display) and
// idlePassMs at every loop pass that does not flip. A pass begins at the first
// poll after the event queue was found empty. Installs beforePoll and
// afterFlip: passStart runs at the start of every pass (after the clock has
// moved, before the queue is read), flipped at every flip (before the clock
// moves). Either may be null. passStart may move `now` on itself (the replay
// tool's stalls: a stopped process finds the clock moved on when it runs again).
const Uint32 flipMs = 16;
const Uint32 idlePassMs = 1;
void useDisplayClock(void (*passStart)(), void (*flipped)(SDL_Surface* surface));

} // namespace scripted

#endif
