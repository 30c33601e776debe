// Font loading and text drawing.
#include "font/SDLFont.h"
#include "sprite/Clip.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Path buffers hold a folder name, a slash and a file name.
static const int pathSize = 512;
// Formatted text is cut to this many characters including the terminator.
static const int textSize = 1024;

// The next n bytes of a font file, read as one block; the bytes past the end of
// the file are 255 (full coverage, widest glyph), as a byte-by-byte read past the
// end gives them. A failed read shows in ferror (see closeFontFile).
static void readBytes(FILE* f, unsigned char* to, size_t n) {
    size_t got = fread(to, 1, n, f);
    memset(to + got, 255, n - got);
}

// font.raw is read this many bytes at a time: one block stays in the cache while
// its pixels are written.
static const size_t rawBlock = 16384;

// The colour multiplier rule: truncate to a whole number, scale by 255, keep 8 bits.
static unsigned char tint(float m) { return (unsigned char)((int)m * 255); }

// Opens folder/file for reading, or gives null with the fault in `why`. Only a
// regular file is read. It is opened without blocking (a pipe with no writer
// would hold start-up forever) and checked on the open descriptor, so nothing
// can take its place between the check and the reads.
static FILE* openFontFile(const char* folder, const char* file, FontError& why) {
    why.file = file;
    char path[pathSize];
    int n = snprintf(path, sizeof(path), "%s/%s", folder, file);
    if (n < 0 || n >= (int)sizeof(path)) {
        why.fault = fontUnreadable;
        why.systemError = ENAMETOOLONG;
        return 0;
    }
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why.systemError = errno;
        why.fault = errno == ENOENT ? fontFileMissing : fontUnreadable;
        return 0;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        why.fault = fontNotRegularFile;
        return 0;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        why.systemError = errno;
        why.fault = fontUnreadable;
        close(fd);
    }
    return f;
}

// Closes a font file; false if a read from it failed (the bytes past a failed
// read are not "past the end": the file could not be read).
static bool closeFontFile(FILE* f, FontError& why) {
    bool failed = ferror(f) != 0;
    int error = errno;
    fclose(f);
    if (failed) {
        why.fault = fontUnreadable;
        why.systemError = error ? error : EIO;
    }
    return !failed;
}

// When font.ini cannot be found, tells a folder that is not there (the game
// was started in the wrong place) from a folder without the file.
static void checkFolder(const char* folder, FontError& why) {
    struct stat st;
    if (stat(folder, &st) != 0) {
        why.fault = fontFolderMissing;
        why.file = 0;
    } else if (!S_ISDIR(st.st_mode)) {
        why.fault = fontNotAFolder;
        why.file = 0;
    }
}

// The picture side that font.ini gives, or false with the fault in `why`.
static bool readFontSize(const char* folder, int& size, FontError& why) {
    FILE* ini = openFontFile(folder, "font.ini", why);
    if (!ini) {
        if (why.fault == fontFileMissing || why.systemError == ENOTDIR)
            checkFolder(folder, why);
        return false;
    }
    size = 0;
    errno = 0;
    int got = fscanf(ini, "%d", &size);
    if (!closeFontFile(ini, why))
        return false;
    if (got != 1) {
        why.fault = fontNoSize;
        return false;
    }
    if (size <= 0 || size > maxFontImageSize) {
        why.fault = fontSizeOutOfRange;
        why.size = size;
        return false;
    }
    return true;
}

// Fills in font->inkRows for a glyph picture in the 32-bit layout with alpha in
// the top byte (the display format); leaves it null for any other.
static void findInk(SDLFont* font) {
    font->inkRows = 0;
    font->inkBlock = 0;
    const SDL_Surface* image = font->image;
    if (!image || SDL_MUSTLOCK(image) || image->format->BytesPerPixel != 4 ||
        image->format->Amask != 0xFF000000)
        return;
    int block = (image->w + 63) / 64;
    font->inkBlock = block;
    font->inkRows = new Uint64[image->h];
    for (int y = 0; y < image->h; y++) {
        const Uint32* row = (const Uint32*)((const Uint8*)image->pixels + y * image->pitch);
        Uint64 ink = 0;
        for (int b = 0; b * block < image->w; b++) {
            int x = b * block, end = x + block < image->w ? x + block : image->w;
            Uint32 any = 0;
#if defined(__SSE2__)
            __m128i coverage = _mm_setzero_si128();
            for (; x + 4 <= end; x += 4)
                coverage = _mm_or_si128(coverage, _mm_loadu_si128((const __m128i*)(row + x)));
            __m128i empty = _mm_cmpeq_epi32(_mm_srli_epi32(coverage, 24), _mm_setzero_si128());
            any = _mm_movemask_epi8(empty) != 0xFFFF;
#endif
            for (; x < end; x++)
                any |= row[x] >> 24;
            if (any)
                ink |= (Uint64)1 << b;
        }
        font->inkRows[y] = ink;
    }
}

// The layout of the tinted pixels: red, green, blue and coverage bytes in turn.
#define rgbaMasks 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000

// SDL_DisplayFormatAlpha converts each pixel on its own, so its result for the
// 256 tinted pixels that font.raw's bytes give is a table for the whole glyph
// picture: one lookup a pixel instead of a cleared copy converted afterwards.
// Fills shownOf and gives SDL's converted row (for its format), or null where
// the display format is not a plain 32-bit one (then SDL converts the picture).
static SDL_Surface* convertedTable(Uint32 pixelOf[256], Uint32 shownOf[256]) {
    SDL_Surface* row = SDL_CreateRGBSurfaceFrom(pixelOf, 256, 1, 32, 256 * 4, rgbaMasks);
    if (!row)
        return 0;
    SDL_Surface* shown = SDL_DisplayFormatAlpha(row);
    SDL_FreeSurface(row);
    if (!shown)
        return 0;
    if (shown->format->BytesPerPixel != 4 || SDL_MUSTLOCK(shown) || shown->w != 256) {
        SDL_FreeSurface(shown);
        return 0;
    }
    memcpy(shownOf, shown->pixels, sizeof(Uint32) * 256);
    return shown;
}

// A size by size picture over `pixels`, in the format and with the alpha
// setting of `like` (what SDL_DisplayFormatAlpha gave); null if SDL cannot make it.
static SDL_Surface* pictureOver(Uint32* pixels, int size, const SDL_Surface* like) {
    const SDL_PixelFormat* f = like->format;
    SDL_Surface* picture = SDL_CreateRGBSurfaceFrom(pixels, size, size, 32, size * 4, f->Rmask,
                                                    f->Gmask, f->Bmask, f->Amask);
    if (picture)
        SDL_SetAlpha(picture, like->flags & (SDL_SRCALPHA | SDL_RLEACCEL), f->alpha);
    return picture;
}

SDLFont* initFont(const char* folder, float r, float g, float b, float a) {
    return initFont(folder, r, g, b, a, 0);
}

SDLFont* initFont(const char* folder, float r, float g, float b, float a, FontError* why) {
    FontError unasked;
    FontError& fault = why ? *why : unasked;
    fault.fault = fontLoaded;
    fault.file = 0;
    fault.size = 0;
    fault.systemError = 0;

    int size = 0;
    if (!readFontSize(folder, size, fault))
        return 0;

    FILE* raw = openFontFile(folder, "font.raw", fault);
    if (!raw)
        return 0;
    // font.dat may be missing (every code then gets the plain advance), but a
    // pipe or folder in its place, or a file that cannot be read, is a fault.
    FILE* dat = openFontFile(folder, "font.dat", fault);
    if (!dat && fault.fault != fontFileMissing) {
        fclose(raw);
        return 0;
    }
    fault.fault = fontLoaded;
    fault.file = 0;
    fault.systemError = 0;

    SDLFont* font = new SDLFont;
    font->imageSize = size;
    font->cellSize = size / 16;
    font->pixels = new unsigned char[(size_t)size * size * 4];
    font->imagePixels = 0;
    font->image = 0;
    font->strips = 0;

    // The four bytes of the pixel that each byte of font.raw gives: the tint and
    // the byte times the coverage multiplier.
    unsigned char red = tint(r), green = tint(g), blue = tint(b);
    Uint32 pixelOf[256];
    for (int v = 0; v < 256; v++) {
        unsigned char p[4] = {red, green, blue, (unsigned char)(int)(v * a)};
        memcpy(&pixelOf[v], p, 4);
    }
    // The same 256 pixels in the display format, where SDL's conversion can be
    // looked up: the glyph picture is then written in the same pass.
    Uint32 shownOf[256];
    SDL_Surface* shownFormat = convertedTable(pixelOf, shownOf);
    size_t count = (size_t)size * size;
    if (shownFormat)
        font->imagePixels = new Uint32[count];
    errno = 0;
    unsigned char block[rawBlock];
    for (size_t i = 0; i < count; i += rawBlock) {
        size_t n = count - i < rawBlock ? count - i : rawBlock;
        readBytes(raw, block, n);
        unsigned char* to = font->pixels + i * 4;
        for (size_t k = 0; k < n; k++)
            memcpy(to + k * 4, &pixelOf[block[k]], 4);
        if (shownFormat) {
            Uint32* shown = font->imagePixels + i;
            for (size_t k = 0; k < n; k++)
                shown[k] = shownOf[block[k]];
        }
    }
    bool rawRead = closeFontFile(raw, fault);
    if (!rawRead)
        fault.file = "font.raw";

    if (shownFormat) {
        font->image = pictureOver(font->imagePixels, size, shownFormat);
        SDL_FreeSurface(shownFormat);
        if (!font->image) {
            delete[] font->imagePixels;
            font->imagePixels = 0;
        }
    }
    if (!font->image) {
        SDL_Surface* wrap = SDL_CreateRGBSurfaceFrom(font->pixels, size, size, 32, size * 4, rgbaMasks);
        font->image = wrap ? SDL_DisplayFormatAlpha(wrap) : 0;
        if (wrap)
            SDL_FreeSurface(wrap);
    }

    font->charWidths = new int[256];
    bool datRead = true;
    if (dat) {
        errno = 0;
        unsigned char widths[256];
        readBytes(dat, widths, sizeof(widths));
        for (int k = 0; k < 256; k++)
            font->charWidths[k] = widths[k];
        datRead = closeFontFile(dat, fault);
        if (!datRead && rawRead)
            fault.file = "font.dat";
    } else {
        for (int k = 0; k < 256; k++)
            font->charWidths[k] = missingWidthsAdvance;
    }
    findInk(font);
    if (!rawRead || !datRead) {
        freeFont(font);
        return 0;
    }
    return font;
}

SDLFont* initFont(const char* folder) { return initFont(folder, 1.0f, 1.0f, 1.0f, 1.0f); }

SDLFont* initFont(const char* folder, float r, float g, float b) {
    return initFont(folder, r, g, b, 1.0f);
}

// Text is drawn a glyph at a time, and SDL's blit with per-pixel alpha spends
// more on setting up each glyph than on its few hundred pixels. For the game's
// own case, the display-format glyph picture (32-bit, alpha in the top byte, the
// screen's colour layout) onto a 32-bit screen without alpha, fontDrawIMG blends
// the glyph itself with SDL's own arithmetic; anything else goes through SDL.
static bool blendFits(const SDL_Surface* from, const SDL_Surface* to) {
    const SDL_PixelFormat* f = from->format;
    const SDL_PixelFormat* t = to->format;
    return (from->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) == SDL_SRCALPHA &&
           f->alpha == SDL_ALPHA_OPAQUE && !SDL_MUSTLOCK(from) && !SDL_MUSTLOCK(to) &&
           f->BytesPerPixel == 4 && t->BytesPerPixel == 4 && f->Amask == 0xFF000000 &&
           t->Amask == 0 && f->Rmask == t->Rmask && f->Gmask == t->Gmask && f->Bmask == t->Bmask;
}

// One pixel of coverage a over d, as SDL blends it: each colour byte becomes
// (s * a >> 8) + (d * (255 - a) >> 8) and the top byte (s * 255 >> 8) +
// (d * (255 - a) >> 8). A pixel of coverage 255 is copied whole and one of 0
// leaves d alone, as SDL does.
static inline Uint32 blendPixel(Uint32 s, Uint32 d) {
    Uint32 a = s >> 24;
    if (a == 0xFF)
        return s;
    if (a == 0)
        return d;
    Uint32 rest = 0xFF - a;
    Uint32 b = ((s & 0xFF) * a >> 8) + ((d & 0xFF) * rest >> 8);
    Uint32 g = ((s >> 8 & 0xFF) * a >> 8) + ((d >> 8 & 0xFF) * rest >> 8);
    Uint32 r = ((s >> 16 & 0xFF) * a >> 8) + ((d >> 16 & 0xFF) * rest >> 8);
    Uint32 top = ((s >> 24) * 0xFF >> 8) + ((d >> 24) * rest >> 8);
    return b | g << 8 | r << 16 | top << 24;
}

#if defined(__SSE2__)
// blendPixel on two pixels spread to 16 bits a byte: s and d, with the weights
// of s (a, a, a, 255 per pixel) and of d (255 - a in every byte).
static inline __m128i blendTwo(__m128i s, __m128i d, __m128i sWeight, __m128i dWeight) {
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, sWeight), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, dWeight), 8));
}

// blendPixel on four pixels at once.
static inline __m128i blendFour(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i topWeight = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m128i bytes = _mm_set1_epi16(0xFF);
    __m128i a = _mm_srli_epi32(s, 24);
    // a in both 16-bit halves of each pixel, then in all four of its bytes
    __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    __m128i aLow = _mm_unpacklo_epi32(a2, a2), aHigh = _mm_unpackhi_epi32(a2, a2);
    __m128i low = blendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero),
                           _mm_or_si128(aLow, topWeight), _mm_xor_si128(aLow, bytes));
    __m128i high = blendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero),
                            _mm_or_si128(aHigh, topWeight), _mm_xor_si128(aHigh, bytes));
    __m128i out = _mm_packus_epi16(low, high);
    __m128i solid = _mm_cmpeq_epi32(a, _mm_set1_epi32(0xFF));
    __m128i empty = _mm_cmpeq_epi32(a, zero);
    out = _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, out));
    return _mm_or_si128(_mm_and_si128(empty, d), _mm_andnot_si128(empty, out));
}

// True when none of the four pixels of s has any coverage.
static inline bool emptyFour(__m128i s) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_setzero_si128())) == 0xFFFF;
}
#endif

// A row of n glyph pixels onto the screen. Most of a glyph's cell is empty:
// four empty pixels are passed over with one test; the others are blended four
// at a time.
static void blendRow(const Uint32* from, Uint32* to, int n) {
    int i = 0;
#if defined(__SSE2__)
    if (n >= 4) {
        // The row's last four pixels are blended over the screen as it was
        // before the row: where they overlap pixels the loop has written, they
        // write the same values again.
        __m128i sLast = _mm_loadu_si128((const __m128i*)(from + n - 4));
        __m128i dLast = _mm_loadu_si128((const __m128i*)(to + n - 4));
        for (; i + 4 <= n; i += 4) {
            __m128i s = _mm_loadu_si128((const __m128i*)(from + i));
            if (!emptyFour(s))
                _mm_storeu_si128((__m128i*)(to + i), blendFour(s, _mm_loadu_si128((const __m128i*)(to + i))));
        }
        if (i < n && !emptyFour(sLast))
            _mm_storeu_si128((__m128i*)(to + n - 4), blendFour(sLast, dLast));
        return;
    }
#endif
    for (; i < n; i++)
        to[i] = blendPixel(from[i], to[i]);
}

// SDL_BlitSurface(from, part, to, at x, y) when blendFits: the part is first
// cut to the glyph picture (moving the place as SDL does for a negative corner),
// then to the clip rectangle of `to`. With the picture's ink rows (see
// SDLFont::inkRows), rows with no coverage in the part are passed over: about
// two glyph rows in three are empty.
static void blendPart(SDL_Surface* from, const SDL_Rect& part, SDL_Surface* to, int x, int y,
                      const Uint64* inkRows = 0, int inkBlock = 0) {
    int fromX = part.x, fromY = part.y, w = part.w, h = part.h;
    // The part cut to the picture moves its place on the screen with it.
    clipSpan(fromX, w, x, 0, from->w);
    clipSpan(fromY, h, y, 0, from->h);
    if (!clipToSurface(to, x, y, w, h, fromX, fromY))
        return;
    Uint64 partInk = ~(Uint64)0;  // the blocks of columns the part covers
    if (inkRows) {
        int first = fromX / inkBlock, last = (fromX + w - 1) / inkBlock;
        partInk = (last >= 63 ? ~(Uint64)0 : ((Uint64)1 << (last + 1)) - 1) & ~(((Uint64)1 << first) - 1);
    }
    for (int row = 0; row < h; row++) {
        if (inkRows && !(inkRows[fromY + row] & partInk))
            continue;
        const Uint8* source = (const Uint8*)from->pixels + (fromY + row) * from->pitch;
        Uint8* target = (Uint8*)to->pixels + (y + row) * to->pitch;
        blendRow((const Uint32*)source + fromX, (Uint32*)target + x, w);
    }
}

void describeFontError(const FontError& why, const char* folder, char* text, int size) {
    const char* file = why.file ? why.file : "";
    switch (why.fault) {
    case fontLoaded:
        snprintf(text, size, "%s loaded", folder);
        break;
    case fontFolderMissing:
        snprintf(text, size, "folder %s not found", folder);
        break;
    case fontNotAFolder:
        snprintf(text, size, "%s is not a folder", folder);
        break;
    case fontFileMissing:
        snprintf(text, size, "%s/%s not found", folder, file);
        break;
    case fontNotRegularFile:
        snprintf(text, size, "%s/%s is not a regular file", folder, file);
        break;
    case fontUnreadable:
        snprintf(text, size, "%s/%s unreadable: %s", folder, file, strerror(why.systemError));
        break;
    case fontNoSize:
        snprintf(text, size, "%s/%s holds no size", folder, file);
        break;
    case fontSizeOutOfRange:
        snprintf(text, size, "%s/%s: size %d outside 1..%d", folder, file, why.size,
                 maxFontImageSize);
        break;
    }
}

void fontDrawIMG(SDL_Surface* destination, SDL_Surface* source, int x, int y, int w, int h,
                 int sourceX, int sourceY) {
    SDL_Rect from;
    from.x = (Sint16)sourceX;
    from.y = (Sint16)sourceY;
    from.w = (Uint16)w;
    from.h = (Uint16)h;
    SDL_Rect to;
    to.x = (Sint16)x;
    to.y = (Sint16)y;
    to.w = 0;
    to.h = 0;
    if (blendFits(source, destination))
        blendPart(source, from, destination, to.x, to.y);
    else
        SDL_BlitSurface(source, &from, destination, &to);
}

// The column of the glyph picture where drawString's part for code k starts:
// its cell's, moved so that the glyph's advance sits in the middle.
static int glyphLeft(const SDLFont* font, int k) {
    int cell = font->cellSize;
    return (k % 16) * cell + (cell / 2 - font->charWidths[k] / 2);
}

// Where drawString puts the glyph of code k with its pen `pen` pixels from the
// text's left: the part of the glyph picture it draws (two pixels wider than its
// advance, in SDL's 16-bit rectangle), cut to the picture as SDL cuts it, and
// the column `at` and row `top` of the text where that part lands. False when
// nothing of it is inside the picture.
static bool placeGlyph(const SDLFont* font, int k, int pen, int& fromX, int& fromY, int& w, int& h,
                       int& at, int& top) {
    fromX = (Sint16)glyphLeft(font, k);
    fromY = (Sint16)((k / 16) * font->cellSize);
    w = (Uint16)(font->charWidths[k] + 2);
    h = (Uint16)font->cellSize;
    at = pen;
    top = 0;
    bool across = clipSpan(fromX, w, at, 0, font->image->w);
    bool down = clipSpan(fromY, h, top, 0, font->image->h);
    return across && down;
}

// A text drawn glyph by glyph blends the two columns where neighbours overlap
// twice and sets up every glyph anew, which was most of the HUD's cost. So the
// first time a text is drawn its glyphs are laid side by side in one strip,
// and every later draw blends the strip's rows.
// The screen ends exactly as glyph by glyph: a pixel of no coverage leaves the
// screen as it is, so each strip pixel holds the one glyph pixel with coverage
// there; where a later glyph has coverage too, its pixel goes to the strip's
// extra pixels, blended afterwards in the order the glyphs were drawn. The
// strip keeps each pixel as the two terms of blendPixel: the glyph's part,
// worked out once, and the weight of the screen's part.
struct StripPixel {
    Uint16 x, y;
    Uint32 pixel;
};
// Texts kept for each font; the game draws at most seven on one screen.
const int stripSlots = 16;
// A text laid out larger than this many pixels is drawn glyph by glyph.
const int maxStripPixels = 32768;
// Pixels where glyphs with coverage overlap (the HUD's lines of underscores
// have a few dozen); a text with more is drawn glyph by glyph.
const int maxStripExtras = 256;

struct TextStrip {
    bool used;
    char text[textSize];
    int advance;     // the pens' sum: the text's width as stringWidth gives it
    int w, h;        // the strip's size; h is the font's cell
    // w by h each; null for a text that is drawn glyph by glyph. Each byte of
    // a pixel blends as glyph + (screen * weight >> 8): see glyphTerm.
    Uint32* glyph;
    Uint16* weight;
    // Row r's coverage lies in the columns inkFrom[r] to inkTo[r] - 1.
    Uint16 inkFrom[maxFontImageSize / 16], inkTo[maxFontImageSize / 16];
    StripPixel extra[maxStripExtras];
    int extras;
};

struct TextStrips {
    TextStrip slot[stripSlots];
    int next;  // the slot a new text takes, in turn
};

// blendPixel(s, d) is glyph + (d * weight >> 8) in each byte, without carries:
// for a coverage a of 1 to 254 the glyph's term is s * a >> 8 in each colour
// byte and a * 255 >> 8 in the top byte, and the weight 255 - a; a pixel of
// coverage 255 is s itself with weight 0, and one of 0 is nothing with weight
// 256 (d * 256 >> 8 is d). The two terms never add up past 255.
static void glyphTerm(Uint32 s, Uint32& glyph, Uint16& weight) {
    Uint32 a = s >> 24;
    if (a == 0xFF || a == 0) {
        glyph = a ? s : 0;
        weight = a ? 0 : 256;
        return;
    }
    glyph = ((s & 0xFF) * a >> 8) | ((s >> 8 & 0xFF) * a >> 8) << 8 | ((s >> 16 & 0xFF) * a >> 8) << 16 |
            (a * 0xFF >> 8) << 24;
    weight = (Uint16)(0xFF - a);
}

// One strip pixel over d: glyph + (d * weight >> 8) in each byte.
static inline Uint32 blendTerm(Uint32 glyph, Uint16 weight, Uint32 d) {
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= ((glyph >> shift & 0xFF) + ((d >> shift & 0xFF) * weight >> 8)) << shift;
    return out;
}

#if defined(__SSE2__)
// blendTerm on four pixels: the screen's bytes spread to 16 bits, times their
// pixel's weight, shifted back and added to the glyph's term.
static inline __m128i blendTermsFour(__m128i glyph, __m128i weights, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    __m128i twice = _mm_unpacklo_epi16(weights, weights);
    __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(twice, twice)), 8);
    __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(twice, twice)), 8);
    return _mm_add_epi8(_mm_packus_epi16(low, high), glyph);
}
#endif

// A row of n strip pixels onto the screen: four at a time (four of no coverage
// passed over with one test), the last four blended over the row as it was,
// as blendRow does.
static void blendTerms(const Uint32* glyph, const Uint16* weight, Uint32* to, int n) {
    int i = 0;
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i none = _mm_set1_epi16(256);
        __m128i dLast = _mm_loadu_si128((const __m128i*)(to + n - 4));
        for (; i + 4 <= n; i += 4) {
            __m128i w = _mm_loadl_epi64((const __m128i*)(weight + i));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi16(w, none)) & 0xFF) == 0xFF)
                continue;
            _mm_storeu_si128((__m128i*)(to + i),
                             blendTermsFour(_mm_loadu_si128((const __m128i*)(glyph + i)), w,
                                            _mm_loadu_si128((const __m128i*)(to + i))));
        }
        if (i < n) {
            __m128i w = _mm_loadl_epi64((const __m128i*)(weight + n - 4));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi16(w, none)) & 0xFF) != 0xFF)
                _mm_storeu_si128((__m128i*)(to + n - 4),
                                 blendTermsFour(_mm_loadu_si128((const __m128i*)(glyph + n - 4)), w, dLast));
        }
        return;
    }
#endif
    for (; i < n; i++)
        to[i] = blendTerm(glyph[i], weight[i], to[i]);
}

// Lays text out in strip, as drawString would draw it glyph by glyph from the
// strip's top-left corner; strip.glyph stays null when it cannot be.
static void layOut(TextStrip& strip, const SDLFont* font, const char* text) {
    strip.used = true;
    snprintf(strip.text, sizeof(strip.text), "%s", text);
    strip.glyph = 0;
    strip.weight = 0;
    strip.extras = 0;
    strip.advance = 0;
    strip.w = 0;
    strip.h = font->cellSize;
    int fromX, fromY, w, h, at, top;
    for (const char* c = text; *c; c++) {
        int k = (unsigned char)*c;
        if (placeGlyph(font, k, strip.advance, fromX, fromY, w, h, at, top) && at + w > strip.w)
            strip.w = at + w;
        strip.advance += font->charWidths[k];
    }
    if (strip.w == 0 || (long)strip.w * strip.h > maxStripPixels)
        return;
    Uint32* pixels = new Uint32[(size_t)strip.w * strip.h]();  // no coverage anywhere
    const SDL_Surface* image = font->image;
    int pen = 0;
    for (const char* c = text; *c; c++) {
        int k = (unsigned char)*c;
        if (placeGlyph(font, k, pen, fromX, fromY, w, h, at, top)) {
            for (int row = 0; row < h; row++) {
                const Uint32* from = (const Uint32*)((const Uint8*)image->pixels + (fromY + row) * image->pitch) + fromX;
                Uint32* to = pixels + (size_t)(top + row) * strip.w + at;
                for (int i = 0; i < w; i++) {
                    if (!(from[i] >> 24))
                        continue;
                    if (!(to[i] >> 24)) {
                        to[i] = from[i];
                    } else if (strip.extras < maxStripExtras) {
                        StripPixel& e = strip.extra[strip.extras++];
                        e.x = (Uint16)(at + i);
                        e.y = (Uint16)(top + row);
                        e.pixel = from[i];
                    } else {
                        delete[] pixels;  // too many overlaps
                        return;
                    }
                }
            }
        }
        pen += font->charWidths[k];
    }
    for (int row = 0; row < strip.h; row++) {
        const Uint32* p = pixels + (size_t)row * strip.w;
        int first = 0, end = strip.w;
        while (first < end && !(p[first] >> 24))
            first++;
        while (end > first && !(p[end - 1] >> 24))
            end--;
        strip.inkFrom[row] = (Uint16)first;
        strip.inkTo[row] = (Uint16)end;
    }
    strip.weight = new Uint16[(size_t)strip.w * strip.h];
    for (size_t i = 0; i < (size_t)strip.w * strip.h; i++)
        glyphTerm(pixels[i], pixels[i], strip.weight[i]);
    strip.glyph = pixels;
}

// The strip of text in font, laid out now if it is not kept yet.
static const TextStrip& stripOf(SDLFont* font, const char* text) {
    if (!font->strips)
        font->strips = new TextStrips();
    TextStrips& strips = *font->strips;
    for (int i = 0; i < stripSlots; i++)
        if (strips.slot[i].used && strcmp(strips.slot[i].text, text) == 0)
            return strips.slot[i];
    TextStrip& strip = strips.slot[strips.next];
    strips.next = (strips.next + 1) % stripSlots;
    delete[] strip.glyph;
    delete[] strip.weight;
    layOut(strip, font, text);
    return strip;
}

// The strip blended onto `to` with its top-left corner at (x, y), cut to the
// clip rectangle of `to`: the rows, then the extra pixels in order.
static void blendStrip(const TextStrip& strip, SDL_Surface* to, int x, int y) {
    for (int row = 0; row < strip.h; row++) {
        int fromX = strip.inkFrom[row], fromY = row, w = strip.inkTo[row] - fromX, h = 1;
        int atX = x + fromX, atY = y + row;
        if (w <= 0 || !clipToSurface(to, atX, atY, w, h, fromX, fromY))
            continue;
        size_t at = (size_t)fromY * strip.w + fromX;
        blendTerms(strip.glyph + at, strip.weight + at, (Uint32*)((Uint8*)to->pixels + atY * to->pitch) + atX, w);
    }
    const SDL_Rect& clip = to->clip_rect;
    for (int i = 0; i < strip.extras; i++) {
        int atX = x + strip.extra[i].x, atY = y + strip.extra[i].y;
        if (atX < clip.x || atX >= clip.x + clip.w || atY < clip.y || atY >= clip.y + clip.h)
            continue;
        Uint32* p = (Uint32*)((Uint8*)to->pixels + atY * to->pitch) + atX;
        *p = blendPixel(strip.extra[i].pixel, *p);
    }
}

// fontDrawIMG for a part of font's own glyph picture: its ink rows are known.
static void drawGlyph(SDL_Surface* destination, SDLFont* font, int x, int y, int w, int h,
                      int sourceX, int sourceY) {
    if (!font->inkRows || !blendFits(font->image, destination)) {
        fontDrawIMG(destination, font->image, x, y, w, h, sourceX, sourceY);
        return;
    }
    // The same narrowing to SDL's 16-bit rectangles as fontDrawIMG.
    SDL_Rect from = {(Sint16)sourceX, (Sint16)sourceY, (Uint16)w, (Uint16)h};
    blendPart(font->image, from, destination, (Sint16)x, (Sint16)y, font->inkRows, font->inkBlock);
}

void drawString(SDL_Surface* destination, SDLFont* font, int x, int y, const char* format, ...) {
    char text[textSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (!font || !font->image)
        return;
    if (font->inkRows && blendFits(font->image, destination) && y >= -32768 && y <= 32767) {
        const TextStrip& strip = stripOf(font, text);
        // Each glyph's place must be the same in SDL's 16-bit rectangles.
        if (strip.glyph && x >= -32768 && x + strip.advance <= 32767) {
            blendStrip(strip, destination, x, y);
            return;
        }
    }

    int cell = font->cellSize;
    int pen = 0;
    for (const char* c = text; *c; c++) {
        int k = (unsigned char)*c;
        int w = font->charWidths[k];
        drawGlyph(destination, font, x + pen, y, w + 2, cell, glyphLeft(font, k), k / 16 * cell);
        pen += w;
    }
}

int stringWidth(SDLFont* font, const char* format, ...) {
    char text[textSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (!font)
        return 0;
    int width = 0;
    for (const char* c = text; *c; c++)
        width += font->charWidths[(unsigned char)*c];
    return width;
}

void freeFont(SDLFont* font) {
    if (!font)
        return;
    delete[] font->charWidths;
    delete[] font->pixels;
    delete[] font->inkRows;
    if (font->strips) {
        for (int i = 0; i < stripSlots; i++) {
            delete[] font->strips->slot[i].glyph;
            delete[] font->strips->slot[i].weight;
        }
        delete font->strips;
    }
    if (font->image)
        SDL_FreeSurface(font->image);
    delete[] font->imagePixels;
    delete font;
}
