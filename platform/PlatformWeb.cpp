// The browser platform: the events and keys of the web SDL (platform/web/), a clock
// of the time the page is shown, and the two places where the game's loops
// hand the browser its turn.
//
// The game's loops never return to the browser: built with ASYNCIFY, a poll
// that finds the queue empty sleeps for 0 ms (the page then runs its key
// handlers and draws), and every flip waits for the browser's next frame, as
// the desktop's flips wait for the display's refresh. The title, pause and
// credits then move at the display's pace; in a hidden tab the browser gives
// no frames, so the game stands still at its flip until the tab is shown again.
// Its clock stands still with it (the time hidden does not count), so that the
// game goes on where it was instead of catching up on the steps it missed.
#include "platform/Platform.h"

#include <emscripten.h>

// Milliseconds the page has been shown since it loaded: the page's clock less
// the time it has spent hidden (the time it is hidden now included).
EM_JS(double, webShownMs, (), {
    var clock = Module.webClock;
    if (!clock) {
        clock = Module.webClock = {hiddenMs: 0, hiddenSince: document.hidden ? performance.now() : null};
        document.addEventListener('visibilitychange', function() {
            var now = performance.now();
            if (document.hidden && clock.hiddenSince === null) {
                clock.hiddenSince = now;
            } else if (!document.hidden && clock.hiddenSince !== null) {
                clock.hiddenMs += now - clock.hiddenSince;
                clock.hiddenSince = null;
            }
        });
    }
    var now = performance.now();
    return now - clock.hiddenMs - (clock.hiddenSince !== null ? now - clock.hiddenSince : 0);
});

// The stops the game left out so far (modulo 2^32, as the clock itself).
static Uint32 leftOutMs = 0;

void platLeaveOut(Uint32 ms) { leftOutMs += ms; }

// Counts from the game's first question; never steps back (the game compares
// times by unsigned differences, where a step back would look like 49 days).
Uint32 platGetTicks() {
    static double startMs = -1;
    static Uint32 last = 0;
    double shown = webShownMs();
    if (startMs < 0)
        startMs = shown;
    Uint32 now = (Uint32)(Uint64)(shown > startMs ? shown - startMs : 0);  // wraps as SDL's does
    if ((Sint32)(now - last) < 0)
        now = last;
    last = now;
    return now - leftOutMs;
}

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

// The flip waits for the browser's next frame already.
void platPrepareDisplay() {}

// The page ends with the tab: there is no display connection to lose.
void platWatchDisplay() {}

// The page's canvas is the browser's to place.
void platFillScreen() {}
