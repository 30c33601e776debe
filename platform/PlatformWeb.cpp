// The browser platform: the clock, events and keys of the web SDL (WebSDL.c),
// and the two places where the game's loops hand the browser its turn.
//
// The game's loops never return to the browser: built with ASYNCIFY, a poll
// that finds the queue empty sleeps for 0 ms (the page then runs its key
// handlers and draws), and every flip waits for the browser's next frame, as
// the desktop's flips wait for the display's refresh. The title, pause and
// credits then move at the display's pace; in a hidden tab the browser gives
// no frames, so the game stands still at its flip until the tab is shown again.
#include "platform/Platform.h"

#include <emscripten.h>

Uint32 platGetTicks() { return SDL_GetTicks(); }

int platPollEvent(SDL_Event* event) {
    int got = SDL_PollEvent(event);
    if (!got)
        emscripten_sleep(0);
    return got;
}

Uint8* platGetKeyState() { return SDL_GetKeyState(NULL); }

// Resumes the game at the browser's next frame. The resume goes through the
// runtime's callUserCallback, as emscripten_sleep's does, so that the game's
// end (exit, which unwinds by throwing) inside it ends the page's script
// quietly. Listed in ASYNCIFY_IMPORTS (cmake/web.cmake).
EM_JS(void, waitForFrame, (), {
    Asyncify.handleSleep(function(wakeUp) {
        requestAnimationFrame(function() { callUserCallback(wakeUp); });
    });
});

void platFlip(SDL_Surface* surface) {
    SDL_Flip(surface);
    waitForFrame();
}

// The page ends with the tab: there is no display connection to lose.
void platWatchDisplay() {}

// The wasm heap grows as the game asks for memory; nothing to ready.
void platPrepareMemory() {}
