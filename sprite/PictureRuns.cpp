// The look through each picture as it is read (see PictureRuns.h).
#include "sprite/PictureRuns.h"
#include "sprite/Blit.h"

#include <string.h>

// The first column from x on whose pixel is the key (keyed true) or is not
// (keyed false); w when there is none.
static int nextColumn(const Uint32* row, int x, int w, Uint32 key, bool keyed) {
    while (x < w && (row[x] == key) != keyed)
        x++;
    return x;
}

// The bits set in any of the n pixels from row.
static Uint32 bitsOf(const Uint32* row, int n) {
    Uint32 bits = 0;
    for (int x = 0; x < n; x++)
        bits |= row[x];
    return bits;
}

PictureRuns scanPicture(SDL_Surface* picture) {
    PictureRuns runs = PictureRuns();
    if (!(picture->flags & SDL_SRCCOLORKEY) || !plain32(picture))
        return runs;
    const SDL_PixelFormat* f = picture->format;
    const Uint32 key = f->colorkey;
    const Uint32 unused = ~(f->Rmask | f->Gmask | f->Bmask);
    const int w = picture->w, h = picture->h;
    // Run entries the table may hold within its quarter of the picture's bytes.
    // The room is taken whole, but only the pages written to are ever used.
    const long room = ((long)picture->pitch * h / 4 - (h + 1) * (long)sizeof(int)) / (long)sizeof(Uint16);
    bool tooMany = room < 0;
    Uint16* found = tooMany ? 0 : new Uint16[room + 1];
    int* rowStart = new int[h + 1];
    long n = 0;        // run entries found
    bool anyKey = false;
    Uint32 tops = 0;   // the unused top bits of the pixels, while no key is seen
    Uint32 runTops = 0;  // the unused top bits of every run's pixels
    for (int y = 0; y < h && !(anyKey && tooMany); y++) {
        const Uint32* row = (const Uint32*)((const Uint8*)picture->pixels + y * picture->pitch);
        rowStart[y] = (int)(n / 2);
        if (w > 0 && row[0] == key)
            anyKey = true;
        for (int x = nextColumn(row, 0, w, key, false); x < w; x = nextColumn(row, x, w, key, false)) {
            int first = x;
            x = nextColumn(row, x, w, key, true);
            if (x < w)
                anyKey = true;
            Uint32 runBits = bitsOf(row + first, x - first) & unused;
            runTops |= runBits;
            if (!anyKey)
                tops |= runBits;
            if (n + 2 > room)
                tooMany = true;
            if (!tooMany) {
                found[n++] = (Uint16)first;
                found[n++] = (Uint16)(x - first);
            }
        }
    }
    rowStart[h] = (int)(n / 2);
    if (!anyKey && tops == 0) {
        SDL_SetColorKey(picture, 0, 0);
        tooMany = true;  // an unkeyed picture needs no runs
    }
    if (tooMany) {
        delete[] found;
        delete[] rowStart;
        return runs;
    }
    runs.rowStart = rowStart;
    runs.clearTops = runTops == 0;
    runs.run = new Uint16[n + 1];
    memcpy(runs.run, found, (size_t)n * sizeof(Uint16));
    delete[] found;
    return runs;
}

void freeRuns(PictureRuns& runs) {
    delete[] runs.rowStart;
    delete[] runs.run;
    runs = PictureRuns();
}
