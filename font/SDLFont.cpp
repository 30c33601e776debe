// The font: its glyph picture made from a folder's files, and text drawn with it.
#include "font/SDLFont.h"
#include "font/GlyphBlend.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

// font.raw is read this many bytes at a time: one block stays in the cache while
// its pixels are written.
static const size_t rawBlock = 16384;

// Formatted text is cut to this many characters including the terminator.
static const int textSize = 1024;

// The colour multiplier rule: truncate to a whole number, scale by 255, keep 8 bits.
static unsigned char tint(float m) { return (unsigned char)((int)m * 255); }

// The layout of the tinted pixels: red, green, blue and coverage bytes in turn
// in memory, so SDL's masks (which are pixel values) depend on the byte order.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
static const Uint32 tintRmask = 0xFF000000, tintGmask = 0x00FF0000, tintBmask = 0x0000FF00,
                    tintAmask = 0x000000FF;
#else
static const Uint32 tintRmask = 0x000000FF, tintGmask = 0x0000FF00, tintBmask = 0x00FF0000,
                    tintAmask = 0xFF000000;
#endif

// A picture over tinted pixels in the layout above; null if SDL cannot make it.
static SDL_Surface* tintedPicture(void* pixels, int w, int h) {
    return SDL_CreateRGBSurfaceFrom(pixels, w, h, 32, w * 4, tintRmask, tintGmask, tintBmask,
                                    tintAmask);
}

// SDL_DisplayFormatAlpha converts each pixel on its own, so its result for the
// 256 tinted pixels that font.raw's bytes give is a table for the whole glyph
// picture: one lookup a pixel instead of a cleared copy converted afterwards.
// Fills shownOf and gives SDL's converted row (for its format), or null where
// the display format is not a plain 32-bit one (then SDL converts the picture).
static SDL_Surface* convertedTable(Uint32 pixelOf[256], Uint32 shownOf[256]) {
    SDL_Surface* row = tintedPicture(pixelOf, 256, 1);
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
    // font.dat may be missing: every code then gets the plain advance. Its
    // opening reads it whole and reports anything it cannot use (not a regular
    // file, unreadable) as missing.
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
        readFontBytes(raw, block, n);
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
        SDL_Surface* wrap = tintedPicture(font->pixels, size, size);
        font->image = wrap ? SDL_DisplayFormatAlpha(wrap) : 0;
        if (wrap)
            SDL_FreeSurface(wrap);
    }

    font->charWidths = new int[256];
    bool datRead = true;
    if (dat) {
        errno = 0;
        unsigned char widths[256];
        readFontBytes(dat, widths, sizeof(widths));
        for (int k = 0; k < 256; k++)
            font->charWidths[k] = widths[k];
        datRead = closeFontFile(dat, fault);
        if (!datRead && rawRead)
            fault.file = "font.dat";
    } else {
        for (int k = 0; k < 256; k++)
            font->charWidths[k] = missingWidthsAdvance;
    }
    font->inkRows = findInkRows(font->image, font->inkBlock);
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
    if (font->image)
        SDL_FreeSurface(font->image);
    delete[] font->imagePixels;
    delete font;
}
