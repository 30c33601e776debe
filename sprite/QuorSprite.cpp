// Loading and drawing of animated sprites.
#include "sprite/QuorSprite.h"
#include "platform/Platform.h"

#include <stdio.h>

void QuorSprite::init() {
    delay = 300;
    frameCount = 0;
    lastTick = platGetTicks();
    curFrame = 0;
}

void QuorSprite::setDelay(int ms) { delay = ms; }

// Loads one BMP file and gives it the magenta colour key; null if it cannot be read.
static SDL_Surface* loadPicture(const char* file) {
    SDL_RWops* rw = SDL_RWFromFile(file, "rb");
    if (!rw)
        return 0;
    SDL_Surface* picture = SDL_LoadBMP_RW(rw, 1);
    if (picture)
        SDL_SetColorKey(picture, SDL_SRCCOLORKEY, SDL_MapRGB(picture->format, 255, 0, 255));
    return picture;
}

void QuorSprite::setSource(const char* name, int count) {
    source = name;
    frameCount = count;
    curFrame = 0;
    if (count <= 1) {
        frames[0] = loadPicture(name);
    } else {
        // The frames table has ten slots: a larger count is held to ten.
        if (count > maxFrames)
            count = frameCount = maxFrames;
        for (int i = 0; i < count; i++) {
            snprintf(fileName, sizeof(fileName), "%s%d.bmp", name, i + 1);
            frames[i] = loadPicture(fileName);
        }
    }
    curFrame = -1;
}

void draw(QuorSprite& s, int x, int y) {
    if (s.curFrame < 0) {
        s.curFrame = 0;
        s.lastTick = platGetTicks();
    }
    if (s.frameCount > 1) {
        Uint32 now = platGetTicks();
        if (now > s.lastTick + (Uint32)s.delay) {
            s.curFrame = s.curFrame + 1 >= s.frameCount ? 0 : s.curFrame + 1;
            s.lastTick += s.delay;
        }
    }
    dest.x = (Sint16)x;
    dest.y = (Sint16)y;
    SDL_Surface* picture = s.frames[s.curFrame];
    if (picture)
        SDL_BlitSurface(picture, NULL, screen, &dest);
}
