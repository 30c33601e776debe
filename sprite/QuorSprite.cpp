// The sprite: its pictures, its animation clock and where it is drawn.
#include "sprite/QuorSprite.h"
#include "platform/Platform.h"
#include "sprite/Blit.h"
#include "sprite/PictureCache.h"

#include <stdio.h>

void QuorSprite::init() {
    delay = 300;
    frameCount = 0;
    lastTick = platGetTicks();
    curFrame = 0;
}

void QuorSprite::setDelay(int ms) { delay = ms; }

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
        if (now - s.lastTick > (Uint32)s.delay) {
            s.curFrame = s.curFrame + 1 >= s.frameCount ? 0 : s.curFrame + 1;
            s.lastTick += s.delay;
        }
    }
    dest.x = (Sint16)x;
    dest.y = (Sint16)y;
    SDL_Surface* picture = s.frames[s.curFrame];
    if (!picture)
        return;
    // SDL's rectangles hold 16 bits: a craft or bullet that has flown on far
    // past the screen would wrap round into view, so it is not drawn. dest is
    // left as for any other place off the screen.
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767) {
        int fromX, fromY;
        if (clipBlit(picture, screen, dest, fromX, fromY))
            dest.w = dest.h = 0;
        return;
    }
    if (copyFits(picture, screen))
        copyPicture(picture, runsOf(picture), screen, dest);
    else
        SDL_BlitSurface(picture, NULL, screen, &dest);
}
