// The real platform: forwards straight to SDL.
#include "platform/Platform.h"

Uint32 platGetTicks() { return SDL_GetTicks(); }

int platPollEvent(SDL_Event* event) { return SDL_PollEvent(event); }

Uint8* platGetKeyState() { return SDL_GetKeyState(NULL); }

void platFlip(SDL_Surface* surface) { SDL_Flip(surface); }
