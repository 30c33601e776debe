// The keys as the screens read them: the key state, and every key that went
// down since the keys were last read, so that a press which began and ended
// between two game steps (or two passes) still counts once at the next.
#include "platform/Platform.h"
#include "shell/Shell.h"

#include <string.h>

// Keys whose key-down event came since the last read.
static Uint8 pressedSince[SDLK_LAST];
// What keys points at once read: the key state with those presses added.
static Uint8 keysRead[SDLK_LAST];

void noteKeyEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN)
        return;
    int key = event.key.keysym.sym;
    if (key > 0 && key < SDLK_LAST)
        pressedSince[key] = 1;
}

void readKeys() {
    const Uint8* state = platGetKeyState();
    for (int key = 0; key < SDLK_LAST; key++)
        keysRead[key] = state[key] | pressedSince[key];
    memset(pressedSince, 0, sizeof(pressedSince));
    keys = keysRead;
}
