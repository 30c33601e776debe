// The game's own copies of pictures onto the screen, and the blackout fill:
// each gives what SDL_BlitSurface or SDL_FillRect gives (see Blit.h).
#include "sprite/Blit.h"
#include "sprite/Clip.h"

#include <string.h>

bool blitThroughSdl = false;
bool blendThroughSdl = false;

bool plain32(const SDL_Surface* p) {
    return !(p->flags & SDL_SRCALPHA) && !SDL_MUSTLOCK(p) && p->format->BytesPerPixel == 4 &&
           p->format->Amask == 0;
}

bool copyFits(const SDL_Surface* from, const SDL_Surface* to) {
    const SDL_PixelFormat* f = from->format;
    const SDL_PixelFormat* t = to->format;
    return !blitThroughSdl && plain32(from) && !SDL_MUSTLOCK(to) && t->BytesPerPixel == 4 &&
           t->Amask == 0 && f->Rmask == t->Rmask && f->Gmask == t->Gmask && f->Bmask == t->Bmask;
}

// One row of n pixels where those equal to the key leave the screen as it is
// and the others are copied with their unused top byte cleared, as SDL's keyed
// blit writes them (rgb: the colour bits).
static void keyedRow(const Uint32* from, Uint32* to, int n, Uint32 key, Uint32 rgb) {
    for (int x = 0; x < n; x++)
        if (from[x] != key)
            to[x] = from[x] & rgb;
}

// n pixels copied with their unused top byte cleared, as SDL's keyed blit
// writes the pixels it does not leave out (a run holds no key).
static void copyClearingTop(const Uint32* from, Uint32* to, int n, Uint32 rgb) {
    for (int i = 0; i < n; i++)
        to[i] = from[i] & rgb;
}

// One row of a picture with runs: the part of each run between the columns
// left and right of the picture, written from column x of the screen row on.
// Runs whose top bytes are clear already (clearTops) are copied as they are.
static void runsRow(const Uint32* from, Uint32* to, const Uint16* run, int runs, int left,
                    int right, Uint32 rgb, bool clearTops) {
    for (int k = 0; k < runs; k++, run += 2) {
        int first = run[0], end = run[0] + run[1];
        if (end <= left)
            continue;
        if (first >= right)
            break;  // runs go from left to right
        if (first < left)
            first = left;
        if (end > right)
            end = right;
        if (clearTops)
            memcpy(to + first - left, from + first, (size_t)(end - first) * 4);
        else
            copyClearingTop(from + first, to + first - left, end - first, rgb);
    }
}

bool clipBlit(const SDL_Surface* from, const SDL_Surface* to, SDL_Rect& r, int& fromX, int& fromY) {
    int x = r.x, y = r.y, w = from->w, h = from->h;
    fromX = fromY = 0;
    bool visible = clipToSurface(to, x, y, w, h, fromX, fromY);
    r.x = (Sint16)x;
    r.y = (Sint16)y;
    if (!visible) {
        r.w = r.h = 0;
        return false;
    }
    r.w = (Uint16)w;
    r.h = (Uint16)h;
    return true;
}

// An unkeyed picture's rows are copied as they are, top bytes included, as SDL
// copies them; a keyed one by its runs where it has them, otherwise by testing
// every pixel.
void copyPicture(SDL_Surface* from, const PictureRuns& runs, SDL_Surface* to, SDL_Rect& r) {
    int fromX, fromY;
    if (!clipBlit(from, to, r, fromX, fromY))
        return;
    const int x = r.x, y = r.y, w = r.w, h = r.h;
    const bool keyed = (from->flags & SDL_SRCCOLORKEY) != 0;
    const Uint32 key = from->format->colorkey;
    const Uint32 rgb = from->format->Rmask | from->format->Gmask | from->format->Bmask;
    if (!keyed && w * 4 == from->pitch && from->pitch == to->pitch) {
        // Whole rows of a screen-wide picture (the star field) lie end to end
        // in both: one copy for all of them.
        memcpy((Uint8*)to->pixels + y * to->pitch, (const Uint8*)from->pixels + fromY * from->pitch,
               (size_t)h * to->pitch);
        return;
    }
    for (int row = 0; row < h; row++) {
        const Uint32* source = (const Uint32*)((const Uint8*)from->pixels + (fromY + row) * from->pitch);
        Uint32* target = (Uint32*)((Uint8*)to->pixels + (y + row) * to->pitch) + x;
        if (keyed && runs.rowStart) {
            const int* start = runs.rowStart + fromY + row;
            runsRow(source, target, runs.run + 2 * start[0], start[1] - start[0], fromX, fromX + w, rgb,
                    runs.clearTops);
        } else if (keyed) {
            keyedRow(source + fromX, target, w, key, rgb);
        } else {
            memcpy(target, source + fromX, (size_t)w * 4);
        }
    }
}

void fillBlack(SDL_Surface* surface, SDL_Rect r) {
    if (blitThroughSdl || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) {
        SDL_FillRect(surface, &r, 0);
        return;
    }
    const SDL_Rect& clip = surface->clip_rect;
    int left = r.x > clip.x ? r.x : clip.x;
    int top = r.y > clip.y ? r.y : clip.y;
    int right = r.x + r.w < clip.x + clip.w ? r.x + r.w : clip.x + clip.w;
    int bottom = r.y + r.h < clip.y + clip.h ? r.y + r.h : clip.y + clip.h;
    if (right <= left || bottom <= top)
        return;
    for (int y = top; y < bottom; y++)
        memset((Uint8*)surface->pixels + y * surface->pitch + left * 4, 0, (size_t)(right - left) * 4);
}
