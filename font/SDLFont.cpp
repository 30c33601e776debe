// Font loading and text drawing.
#include "font/SDLFont.h"

#include <stdarg.h>
#include <stdio.h>

// Path buffers hold a folder name, a slash and a file name.
static const int pathSize = 512;
// Formatted text is cut to this many characters including the terminator.
static const int textSize = 1024;

// One byte of a font file; a read past the end gives 255 (full coverage, widest glyph).
// The unlocked read: a stream is only ever read here by the one thread, and the
// lock that fgetc takes on every byte (262144 of them for font1) was half the
// time of loading the fonts.
static unsigned char readByte(FILE* f) {
    int c = getc_unlocked(f);
    return c == EOF ? 255 : (unsigned char)c;
}

// The colour multiplier rule: truncate to a whole number, scale by 255, keep 8 bits.
static unsigned char tint(float m) { return (unsigned char)((int)m * 255); }

static FILE* openFontFile(const char* folder, const char* file) {
    char path[pathSize];
    int n = snprintf(path, sizeof(path), "%s/%s", folder, file);
    if (n < 0 || n >= (int)sizeof(path))
        return 0;
    return fopen(path, "rb");
}

SDLFont* initFont(const char* folder, float r, float g, float b, float a) {
    FILE* ini = openFontFile(folder, "font.ini");
    if (!ini)
        return 0;
    int size = 0;
    int got = fscanf(ini, "%d", &size);
    fclose(ini);
    if (got != 1 || size <= 0 || size > maxFontImageSize)
        return 0;

    FILE* raw = openFontFile(folder, "font.raw");
    if (!raw)
        return 0;

    SDLFont* font = new SDLFont;
    font->imageSize = size;
    font->cellSize = size / 16;
    font->pixels = new unsigned char[(size_t)size * size * 4];

    unsigned char red = tint(r), green = tint(g), blue = tint(b);
    size_t count = (size_t)size * size;
    for (size_t i = 0; i < count; i++) {
        unsigned char v = readByte(raw);
        unsigned char* p = font->pixels + i * 4;
        p[0] = red;
        p[1] = green;
        p[2] = blue;
        p[3] = (unsigned char)(int)(v * a);
    }
    fclose(raw);

    SDL_Surface* wrap = SDL_CreateRGBSurfaceFrom(font->pixels, size, size, 32, size * 4,
                                                 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    font->image = wrap ? SDL_DisplayFormatAlpha(wrap) : 0;
    if (wrap)
        SDL_FreeSurface(wrap);

    font->charWidths = new int[256];
    FILE* dat = openFontFile(folder, "font.dat");
    if (dat) {
        for (int k = 0; k < 256; k++)
            font->charWidths[k] = readByte(dat);
        fclose(dat);
    } else {
        for (int k = 0; k < 256; k++)
            font->charWidths[k] = missingWidthsAdvance;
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
    SDL_BlitSurface(source, &from, destination, &to);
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
        int row = k / 16;
        int column = k % 16;
        fontDrawIMG(destination, font->image, x + pen, y, w + 2, cell,
                    column * cell + (cell / 2 - w / 2), row * cell);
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
    if (font->image)
        SDL_FreeSurface(font->image);
    delete font;
}
