// Clipping as SDL_BlitSurface does it, shared by the sprite copies and the
// font's glyph blend.
#ifndef DREVAK_CLIP_H
#define DREVAK_CLIP_H

#include <SDL.h>

// Cuts the span of len places from `at` to the span of size places from lo;
// `from`, where the span starts in its source, moves with its start. False when
// nothing of it is left.
inline bool clipSpan(int& at, int& len, int& from, int lo, int size) {
    int d = lo - at;
    if (d > 0) {
        len -= d;
        at += d;
        from += d;
    }
    d = at + len - lo - size;
    if (d > 0)
        len -= d;
    return len > 0;
}

// Cuts a w by h block placed at (x, y) to the clip rectangle of `to`; fromX and
// fromY, where the block starts in its picture, move with its top-left corner.
// False when nothing of it is left. Both sides are always cut: the caller's
// rectangle is left as SDL leaves it.
inline bool clipToSurface(const SDL_Surface* to, int& x, int& y, int& w, int& h, int& fromX,
                          int& fromY) {
    const SDL_Rect& clip = to->clip_rect;
    bool across = clipSpan(x, w, fromX, clip.x, clip.w);
    bool down = clipSpan(y, h, fromY, clip.y, clip.h);
    return across && down;
}

#endif
