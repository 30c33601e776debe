// Clipping as SDL_BlitSurface does it, shared by the sprite copies and the
// font's glyph blend.
#ifndef DREVAK_CLIP_H
#define DREVAK_CLIP_H

#include <SDL.h>

// Cuts a w by h block placed at (x, y) to the clip rectangle of `to`; fromX and
// fromY, where the block starts in its picture, move with its top-left corner.
// False when nothing of it is left.
inline bool clipToSurface(const SDL_Surface* to, int& x, int& y, int& w, int& h, int& fromX,
                          int& fromY) {
    const SDL_Rect& clip = to->clip_rect;
    int d = clip.x - x;
    if (d > 0) {
        w -= d;
        x += d;
        fromX += d;
    }
    d = x + w - clip.x - clip.w;
    if (d > 0)
        w -= d;
    d = clip.y - y;
    if (d > 0) {
        h -= d;
        y += d;
        fromY += d;
    }
    d = y + h - clip.y - clip.h;
    if (d > 0)
        h -= d;
    return w > 0 && h > 0;
}

#endif
