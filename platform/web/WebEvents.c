/* The web SDL's page side: the one video mode, whose flip puts it on the page's
 * canvas, and the page's keys as SDL 1.2 events and key state. */
#include "platform/web/WebSDL.h"

#include <emscripten.h>
#include <stdlib.h>
#include <string.h>

SDL_Surface* screenSurface;
static Uint8* screenRGBA;  /* the screen in the canvas's byte order, rebuilt at each flip */
static Uint8 keyState[SDLK_LAST];

/* The page's canvas (Module.canvas, else #canvas) at the screen's size, and the
 * key listeners. Only the game's keys are mapped, and only they are kept from
 * the browser, so the page's own shortcuts (reload, tabs, zoom) still work. */
EM_JS(void, webOpenCanvas, (int w, int h), {
    var canvas = Module['canvas'] || document.getElementById('canvas');
    canvas.width = w;
    canvas.height = h;
    Module.webContext = canvas.getContext('2d', {alpha: false});
    Module.webKeys = [];
    // KeyboardEvent.code -> SDL 1.2 key code
    var codes = {Space: 32, Enter: 13, NumpadEnter: 271, Escape: 27, ArrowUp: 273, ArrowDown: 274,
                 ArrowRight: 275, ArrowLeft: 276, CapsLock: 301, ControlRight: 305, ControlLeft: 306,
                 AltRight: 307, AltLeft: 308, KeyP: 112, KeyC: 99, KeyH: 104,
                 Digit1: 49, Digit2: 50, Digit3: 51, Digit4: 52, Digit5: 53};
    function listener(down) {
        return function(e) {
            var sym = codes[e.code];
            if (!sym) return;
            e.preventDefault();
            if (down && e.repeat) return;  // SDL 1.2 sends no repeats unless asked
            Module.webKeys.push((down ? 1 : 0) << 16 | sym);
        };
    }
    window.addEventListener('keydown', listener(true), true);
    window.addEventListener('keyup', listener(false), true);
    // Keys held when the page loses the focus never see their key-up.
    window.addEventListener('blur', function() { Module.webKeys.push(2 << 16); });
});

EM_JS(void, webShow, (const Uint8* rgba, int w, int h), {
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
    Module.webContext.putImageData(image, 0, 0);
    if (Module['onFlip']) Module['onFlip']();
});

/* The next key from the page: down << 16 | key code, 2 << 16 for "all keys
 * up", -1 when there is none. */
EM_JS(int, webNextKey, (void), {
    return Module.webKeys && Module.webKeys.length ? Module.webKeys.shift() : -1;
});

SDL_Surface* SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags) {
    (void)flags;
    if (bpp != 32 && bpp != 0) {
        SDL_SetError("only 32-bit video in the web build");
        return 0;
    }
    if (screenSurface) {
        if (screenSurface->w == w && screenSurface->h == h)
            return screenSurface;
        SDL_SetError("the web build sets one video mode");
        return 0;
    }
    SDL_Surface* s = newSurface(0, w, h, 0, w * 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (!s)
        return 0;
    screenRGBA = (Uint8*)malloc((size_t)w * (size_t)h * 4);
    if (!screenRGBA) {
        SDL_FreeSurface(s);
        SDL_SetError("Out of memory");
        return 0;
    }
    screenSurface = s;
    webOpenCanvas(w, h);
    return s;
}

int SDL_Flip(SDL_Surface* s) {
    if (!s || s != screenSurface)
        return -1;
    surfaceToRGBA(s, screenRGBA);
    webShow(screenRGBA, s->w, s->h);
    return 0;
}

/* Events and keys */

int SDL_PollEvent(SDL_Event* event) {
    for (;;) {
        int k = webNextKey();
        if (k < 0)
            return 0;
        if (k >> 16 == 2) {
            memset(keyState, 0, sizeof(keyState));
            continue;
        }
        int down = k >> 16, sym = k & 0xFFFF;
        if (sym <= 0 || sym >= SDLK_LAST)
            continue;
        keyState[sym] = (Uint8)down;
        if (!event)
            return 1;
        memset(event, 0, sizeof(*event));
        event->type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event->key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event->key.keysym.sym = (SDLKey)sym;
        event->key.keysym.unicode = (Uint16)(sym < 128 ? sym : 0);
        return 1;
    }
}

Uint8* SDL_GetKeyState(int* numkeys) {
    if (numkeys)
        *numkeys = SDLK_LAST;
    return keyState;
}
