// The look through each picture as it is read (see PictureRuns.h).
#include "sprite/PictureRuns.h"
#include "sprite/Blit.h"
#include "sprite/Pixels4.h"

#include <string.h>

// The bits set in any of the n pixels from row.
static Uint32 bitsOf(const Uint32* row, int n) {
    Uint32 bits = 0;
    for (int x = 0; x < n; x++)
        bits |= row[x];
    return bits;
}

static int kindOf(int n) {
    return n == 1 ? 0 : n < 4 ? 1 : n < 8 ? 2 : n < 16 ? 3 : n < 32 ? 4 : n < 64 ? 5 : 6;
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
            if (!anyKey)
                tops |= bitsOf(row + first, x - first) & unused;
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
    runs.run = new Uint16[n + 1];
    memcpy(runs.run, found, (size_t)n * sizeof(Uint16));
    delete[] found;
    // Runs of each kind and their pixels, then where the next of the kind goes:
    // the copies and their pixels lie kind by kind, each kind's in the
    // picture's order, so that each kind's pass reads them in turn.
    int next[runKinds] = {0};
    long nextPixel[runKinds] = {0};
    for (long k = 0; k < n; k += 2) {
        const int kind = kindOf(runs.run[k + 1]);
        next[kind]++;
        nextPixel[kind] += runs.run[k + 1];
    }
    long shown = 0;
    for (int kind = 0, end = 0; kind < runKinds; kind++) {
        end += next[kind];
        runs.kindEnd[kind] = end;
        next[kind] = end - next[kind];
        shown += nextPixel[kind];
        nextPixel[kind] = shown - nextPixel[kind];
    }
    runs.pixels = new Uint32[shown + 1];
    runs.copy = new RunCopy[n / 2 + 1];
    for (int y = 0; y < h; y++) {
        const Uint32* row = (const Uint32*)((const Uint8*)picture->pixels + y * picture->pitch);
        for (int k = rowStart[y]; k < rowStart[y + 1]; k++) {
            const Uint16 col = runs.run[2 * k], len = runs.run[2 * k + 1];
            const int kind = kindOf(len);
            RunCopy& c = runs.copy[next[kind]++];
            c.from = (Uint32)nextPixel[kind];
            c.row = (Uint16)y;
            c.col = col;
            c.n = len;
            for (int i = 0; i < len; i++)
                runs.pixels[nextPixel[kind]++] = row[col + i] & ~unused;
        }
    }
    return runs;
}

void freeRuns(PictureRuns& runs) {
    delete[] runs.rowStart;
    delete[] runs.run;
    delete[] runs.pixels;
    delete[] runs.copy;
    runs = PictureRuns();
}
