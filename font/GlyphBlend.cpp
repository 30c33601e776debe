// The glyph blend and the ink rows it passes over empty rows with.
#include "font/GlyphBlend.h"
#include "sprite/Blit.h"
#include "sprite/Clip.h"

// One pixel s of coverage a = s >> 24 over d, as SDL blends it: each colour
// byte becomes (s * a >> 8) + (d * (255 - a) >> 8) and the top byte
// (s * 255 >> 8) + (d * (255 - a) >> 8). A pixel of coverage 255 is copied
// whole and one of 0 leaves d alone, as SDL does. Two bytes are weighed in
// one multiplication: a byte times a weight fits in the 16 bits between them.
static Uint32 blendPixel(Uint32 s, Uint32 d) {
    Uint32 a = s >> 24;
    Uint32 rest = 0xFF - a;
    Uint32 redBlue = ((s & 0xFF00FF) * a >> 8 & 0xFF00FF) + ((d & 0xFF00FF) * rest >> 8 & 0xFF00FF);
    Uint32 green = (s & 0xFF00) * a >> 8 & 0xFF00;
    Uint32 top = (a * 0xFF >> 8) << 24;
    Uint32 greenTopOfD = ((d >> 8 & 0xFF00FF) * rest >> 8 & 0xFF00FF) << 8;
    Uint32 blended = redBlue + green + top + greenTopOfD;
    // Chosen without a jump: the coverage of glyph pixels follows no pattern.
    blended = a == 0xFF ? s : blended;
    return a == 0 ? d : blended;
}

// A row of n glyph pixels blended onto the screen row `to`.
static void blendRow(const Uint32* from, Uint32* to, int n) {
    for (int i = 0; i < n; i++)
        to[i] = blendPixel(from[i], to[i]);
}

// blendPart reads and writes the pixels directly and takes coverage from each pixel alone, so a
// colour key, a surface-wide alpha or a surface that needs locking goes to SDL, as does everything
// while blendThroughSdl is set.
bool blendFits(const SDL_Surface* from, const SDL_Surface* to) {
    const SDL_PixelFormat* f = from->format;
    const SDL_PixelFormat* t = to->format;
    return !blendThroughSdl && (from->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) == SDL_SRCALPHA &&
           f->alpha == SDL_ALPHA_OPAQUE && !SDL_MUSTLOCK(from) && !SDL_MUSTLOCK(to) &&
           f->BytesPerPixel == 4 && t->BytesPerPixel == 4 && f->Amask == 0xFF000000 &&
           t->Amask == 0 && f->Rmask == t->Rmask && f->Gmask == t->Gmask && f->Bmask == t->Bmask;
}

void blendPart(SDL_Surface* from, const SDL_Rect& part, SDL_Surface* to, int x, int y, const Uint64* inkRows,
               int inkBlock) {
    int fromX = part.x, fromY = part.y, w = part.w, h = part.h;
    // The part cut to the picture moves its place on the screen with it.
    clipSpan(fromX, w, x, 0, from->w);
    clipSpan(fromY, h, y, 0, from->h);
    if (!clipToSurface(to, x, y, w, h, fromX, fromY))
        return;
    Uint64 partInk = ~(Uint64)0;  // the blocks of columns the part covers
    if (inkRows) {
        int first = fromX / inkBlock, last = (fromX + w - 1) / inkBlock;
        // Bits first to last are set: with inkBlock 4, fromX 18 and w 10, first is 4 and last is
        // 6, giving 127 & ~15 = 112. A last of 63 is handled apart because shifting a 64-bit value
        // by 64 is undefined.
        partInk = (last >= 63 ? ~(Uint64)0 : ((Uint64)1 << (last + 1)) - 1) & ~(((Uint64)1 << first) - 1);
    }
    for (int row = 0; row < h; row++) {
        // A shared block may hold ink just outside the part; such a row is blended needlessly but
        // comes out the same.
        if (inkRows && !(inkRows[fromY + row] & partInk))
            continue;
        const Uint8* source = (const Uint8*)from->pixels + (fromY + row) * from->pitch;
        Uint8* target = (Uint8*)to->pixels + (y + row) * to->pitch;
        blendRow((const Uint32*)source + fromX, (Uint32*)target + x, w);
    }
}

Uint64* findInkRows(const SDL_Surface* image, int& inkBlock) {
    inkBlock = 0;
    if (!image || SDL_MUSTLOCK(image) || image->format->BytesPerPixel != 4 ||
        image->format->Amask != 0xFF000000)
        return 0;
    // 64 blocks of columns, one bit each.
    const int block = (image->w + 63) / 64;
    // The caller owns this array; freeFont releases it with delete[].
    Uint64* inkRows = new Uint64[image->h];
    for (int y = 0; y < image->h; y++) {
        const Uint32* row = (const Uint32*)((const Uint8*)image->pixels + y * image->pitch);
        Uint64 ink = 0;
        // Rounding the block width up keeps b below 64. A width of 130 gives blocks of 3, so b
        // ends at 43, whose block is cut to column 129 alone.
        for (int b = 0; b * block < image->w; b++) {
            int end = (b + 1) * block < image->w ? (b + 1) * block : image->w;
            Uint32 any = 0;
            for (int x = b * block; x < end; x++)
                any |= row[x] >> 24;
            if (any)
                ink |= (Uint64)1 << b;
        }
        inkRows[y] = ink;
    }
    inkBlock = block;
    return inkRows;
}
