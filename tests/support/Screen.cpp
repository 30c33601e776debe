// Screens of the tests' own.
#include "support/Screen.h"

#include <string.h>

#include "platform/Scripted.h"
#include "sprite/QuorSprite.h"

namespace testenv {

SDL_Surface* blankScreen() {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, 0xFF0000, 0xFF00, 0xFF, 0);
}

SDL_Surface* copyOf(SDL_Surface* s) { return SDL_ConvertSurface(s, s->format, SDL_SWSURFACE); }

int differingRows(SDL_Surface* a, SDL_Surface* b, int* firstRow) {
    if (firstRow)
        *firstRow = -1;
    if (!a || !b || a->w != b->w || a->h != b->h ||
        a->format->BytesPerPixel != b->format->BytesPerPixel)
        return -1;
    size_t rowBytes = (size_t)a->w * a->format->BytesPerPixel;
    int differing = 0;
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    for (int y = 0; y < a->h; y++) {
        if (memcmp((Uint8*)a->pixels + y * a->pitch, (Uint8*)b->pixels + y * b->pitch, rowBytes) == 0)
            continue;
        if (differing++ == 0 && firstRow)
            *firstRow = y;
    }
    SDL_UnlockSurface(b);
    SDL_UnlockSurface(a);
    return differing;
}

void PrivateScreenTest::SetUp() {
    scripted::reset();
    saved = screen;
    canvas = blankScreen();
    ASSERT_NE(nullptr, canvas);
    screen = canvas;
}

void PrivateScreenTest::TearDown() {
    screen = saved;
    SDL_FreeSurface(canvas);
}

} // namespace testenv
