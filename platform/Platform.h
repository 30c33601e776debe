// The game's only door to the clock, the event queue, the key state and the flip.
// The game links the SDL implementation (PlatformSDL.cpp); tests and the replay
// tool link the scripted one (PlatformScripted.cpp), which they drive by hand.
#ifndef DREVAK_PLATFORM_H
#define DREVAK_PLATFORM_H

#include <SDL.h>

// The game's clock: milliseconds since start-up (SDL_GetTicks) less the time
// left out by platLeaveOut. Every clock the game reads is this one.
Uint32 platGetTicks();

// Leaves `ms` more out of the game's clock from now on: the game was stopped
// (a suspended machine, a debugger) and goes on as if it had never stopped.
void platLeaveOut(Uint32 ms);

// Takes the next pending event; 0 when the queue is empty (SDL_PollEvent).
int platPollEvent(SDL_Event* event);

// The key state array, indexed by SDL 1.2 key code (SDL_GetKeyState(NULL)).
Uint8* platGetKeyState();

// Shows the finished frame (SDL_Flip) at the display's pace: the title, pause
// and credits screens run one pass per flip and move as written for a 60 Hz
// display. Where SDL's flip does not wait for the display's refresh, the flip
// holds about 60 a second itself; a flip that comes late is never held.
void platFlip(SDL_Surface* surface);

// Before SDL starts: asks for flips that wait for the display's refresh and
// for no shader cache on disk (unless the user has said otherwise), and keeps
// SDL's probe for a Wayland display that cannot be there from printing a line
// of its own.
void platPrepareDisplay();

// Once the video mode is set: if the display goes away while the game runs
// (the X server ends), the game says so on one line and ends with status 1.
void platWatchDisplay();

// Once the video mode is set: on an X display without a window manager, the
// full-screen window is given the whole screen, as a window manager gives it.
void platFillScreen();

#endif
