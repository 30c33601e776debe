// Fuzz target for the font loader: the input is cut into a font folder
// (font.ini, font.raw, font.dat), which is loaded, drawn with, measured and freed.
#include <stdio.h>
#include <stdlib.h>

#include "FuzzEnv.h"
#include "font/SDLFont.h"
#include "sprite/QuorSprite.h"

// Input layout, chosen so that a mutation of one byte changes one file:
//   byte 0        bit 0 set: no font.ini; bit 1: no font.raw; bit 2: no font.dat
//   byte 1        n, the length of font.ini
//   n bytes       font.ini
//   2 bytes       m, the length of font.dat (little-endian)
//   m bytes       font.dat
//   the rest      font.raw
// A short input gives short (or empty) files, in the same order.
struct FontInput {
    int flags;
    const uint8_t* ini;
    size_t iniSize;
    const uint8_t* dat;
    size_t datSize;
    const uint8_t* raw;
    size_t rawSize;
};

// Takes up to want bytes from the front of data; returns how many were taken.
static size_t take(const uint8_t*& data, size_t& size, size_t want) {
    size_t n = want < size ? want : size;
    data += n;
    size -= n;
    return n;
}

static FontInput splitInput(const uint8_t* data, size_t size) {
    FontInput in;
    in.flags = size ? data[0] : 0;
    take(data, size, 1);
    size_t iniLen = size ? data[0] : 0;
    take(data, size, 1);
    in.ini = data;
    in.iniSize = take(data, size, iniLen);
    size_t datLen = 0;
    if (size >= 2)
        datLen = data[0] | (size_t)data[1] << 8;
    take(data, size, 2);
    in.dat = data;
    in.datSize = take(data, size, datLen);
    in.raw = data;
    in.rawSize = size;
    return in;
}

static void place(const std::string& path, bool absent, const uint8_t* data, size_t size) {
    if (absent)
        fuzzenv::removeFile(path);
    else
        fuzzenv::writeBytes(path, data, size);
}

static void fail(const char* what) {
    fprintf(stderr, "font fuzz: %s\n", what);
    abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FontInput in = splitInput(data, size);
    const std::string& dir = fuzzenv::scratchDir();
    place(dir + "/font.ini", in.flags & 1, in.ini, in.iniSize);
    place(dir + "/font.raw", in.flags & 2, in.raw, in.rawSize);
    place(dir + "/font.dat", in.flags & 4, in.dat, in.datSize);

    SDLFont* font = initFont(dir.c_str(), 1.0f, 1.0f, 0.0f, 0.75f);
    if ((in.flags & 3) && font)
        fail("a font loaded without its font.ini or font.raw");
    if (!font)
        return 0;
    if (font->imageSize <= 0 || font->imageSize > maxFontImageSize)
        fail("a font loaded with a size outside 1..maxFontImageSize");
    if (font->cellSize != font->imageSize / 16)
        fail("cellSize is not imageSize / 16");
    if (!font->charWidths || !font->pixels)
        fail("a loaded font lacks its width table or its pixels");
    for (int k = 0; k < 256; k++)
        if (font->charWidths[k] < 0 || font->charWidths[k] > 255)
            fail("a glyph width outside one byte");

    // Every code once, then at the screen's edges so that clipping is exercised.
    char text[256];
    for (int k = 1; k < 256; k++)
        text[k - 1] = (char)k;
    text[255] = 0;
    drawString(screen, font, 10, 10, "%s", text);
    drawString(screen, font, -40, 590, "%s", text);
    drawString(screen, font, 795, -5, "Score: %d", 12345);
    int width = stringWidth(font, "%s", text);
    int sum = 0;
    for (int k = 1; k < 256; k++)
        sum += font->charWidths[k];
    if (width != sum)
        fail("stringWidth is not the sum of the widths");
    freeFont(font);
    return 0;
}
