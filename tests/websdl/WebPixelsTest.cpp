// The web SDL's pixels and files built natively: pixel words go through their
// format's masks and file words are read as little-endian bytes, so what the
// canvas gets and what a BMP file holds come out the same on a machine of
// either byte order. The expected values are bytes, never machine words.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

extern "C" {
#include "platform/web/WebSDL.h"
}

namespace {

struct Rgb {
    Uint8 r, g, b;
};

Rgb rgbAt(const SDL_Surface* s, int x, int y) {
    const Uint32* row = (const Uint32*)((const Uint8*)s->pixels + y * s->pitch);
    Rgb c;
    Uint8 a;
    getRGBA(row[x], s->format, &c.r, &c.g, &c.b, &a);
    return c;
}

void put16(std::string& f, int v) {
    f += (char)(v & 0xFF);
    f += (char)(v >> 8 & 0xFF);
}

void put32(std::string& f, Uint32 v) {
    put16(f, (int)(v & 0xFFFF));
    put16(f, (int)(v >> 16));
}

// A BMP file of 2 by 2 pixels, byte by byte as the format lays it out: a
// 24-bit BI_RGB one (B, G, R bytes, rows padded to 4 bytes), or a 32-bit
// BI_BITFIELDS one with the given masks (each pixel a little-endian word).
// Rows go bottom up unless topDown. pixels: top-left, top-right, bottom-left,
// bottom-right.
std::string bmpFile(int bpp, bool topDown, const Rgb (&pixels)[4], Uint32 rm = 0, Uint32 gm = 0,
                    Uint32 bm = 0) {
    const bool fields = bpp == 32;
    const int header = 14 + 40 + (fields ? 12 : 0);
    const int rowBytes = (2 * bpp / 8 + 3) & ~3;
    std::string f = "BM";
    put32(f, header + 2 * rowBytes);
    put32(f, 0);
    put32(f, header);
    put32(f, 40);
    put32(f, 2);
    put32(f, topDown ? (Uint32)-2 : 2);
    put16(f, 1);
    put16(f, bpp);
    put32(f, fields ? 3 : 0);
    put32(f, 2 * rowBytes);
    put32(f, 2835);
    put32(f, 2835);
    put32(f, 0);
    put32(f, 0);
    if (fields) {
        put32(f, rm);
        put32(f, gm);
        put32(f, bm);
    }
    auto shiftOf = [](Uint32 m) {
        int s = 0;
        while (m && !(m & 1u << s))
            s++;
        return s;
    };
    for (int fileRow = 0; fileRow < 2; fileRow++) {
        int top = topDown ? fileRow : 1 - fileRow;
        std::string row;
        for (int x = 0; x < 2; x++) {
            const Rgb& c = pixels[top * 2 + x];
            if (fields) {
                put32(row, (Uint32)c.r << shiftOf(rm) | (Uint32)c.g << shiftOf(gm) | (Uint32)c.b << shiftOf(bm));
            } else {
                row += (char)c.b;
                row += (char)c.g;
                row += (char)c.r;
            }
        }
        row.resize(rowBytes, '\0');
        f += row;
    }
    return f;
}

SDL_Surface* loadBytes(const std::string& bytes) {
    FILE* f = tmpfile();
    if (!f)
        return 0;
    fwrite(bytes.data(), 1, bytes.size(), f);
    rewind(f);
    return SDL_LoadBMP_RW(SDL_RWFromFP(f, 1), 1);
}

const Rgb four[4] = {{0x11, 0x22, 0x33}, {0x44, 0x55, 0x66}, {0x77, 0x88, 0x99}, {0xAA, 0xBB, 0xCC}};

struct BmpCase {
    const char* name;
    int bpp;
    bool topDown;
    Uint32 rm, gm, bm;
};
const BmpCase bmpCases[] = {
    {"24-bit, bottom up", 24, false, 0, 0, 0},
    {"24-bit, top down", 24, true, 0, 0, 0},
    {"32-bit, masks as the baker writes them", 32, false, 0x00FF0000, 0x0000FF00, 0x000000FF},
    {"32-bit, red in the low byte", 32, false, 0x000000FF, 0x0000FF00, 0x00FF0000},
    {"32-bit, top down, red in the top byte", 32, true, 0xFF000000, 0x00FF0000, 0x0000FF00},
};

TEST(WebSdlBmp, EveryPixelComesOutAsTheFileHoldsItWhateverTheLayout) {
    for (const BmpCase& c : bmpCases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* s = loadBytes(bmpFile(c.bpp, c.topDown, four, c.rm, c.gm, c.bm));
        ASSERT_TRUE(s != 0) << SDL_GetError();
        ASSERT_EQ(2, s->w);
        ASSERT_EQ(2, s->h);
        for (int i = 0; i < 4; i++) {
            Rgb got = rgbAt(s, i % 2, i / 2);
            EXPECT_EQ(four[i].r, got.r) << "pixel " << i;
            EXPECT_EQ(four[i].g, got.g) << "pixel " << i;
            EXPECT_EQ(four[i].b, got.b) << "pixel " << i;
        }
        SDL_FreeSurface(s);
    }
}

TEST(WebSdlBmp, ABadFileIsRefusedWithItsReason) {
    std::string good = bmpFile(24, false, four);
    struct Bad {
        std::string bytes;
        const char* says;
    } cases[] = {
        {good.substr(0, good.size() - 3), "cut short"},
        {"PK" + good.substr(2), "not a BMP"},
        {good.substr(0, 28) + std::string("\x08\x00", 2) + good.substr(30), "unsupported"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_TRUE(loadBytes(c.bytes) == 0);
        EXPECT_NE(nullptr, strstr(SDL_GetError(), c.says)) << SDL_GetError();
    }
}

// The canvas takes R, G, B, 255 bytes, whatever the surface's masks.
TEST(WebSdlCanvas, TheCanvasGetsRedGreenBlueOpaqueBytesFromAnyMasks) {
    const Uint32 layouts[][3] = {
        {0x00FF0000, 0x0000FF00, 0x000000FF},  // the screen's
        {0x000000FF, 0x0000FF00, 0x00FF0000},
        {0xFF000000, 0x00FF0000, 0x0000FF00},
    };
    for (const auto& m : layouts) {
        SCOPED_TRACE(testing::Message() << std::hex << "red mask " << m[0]);
        Uint32 words[2] = {0, 0};
        SDL_Surface* s = SDL_CreateRGBSurfaceFrom(words, 2, 1, 32, 8, m[0], m[1], m[2], 0);
        ASSERT_TRUE(s != 0);
        words[0] = SDL_MapRGB(s->format, 0x12, 0x34, 0x56);
        words[1] = SDL_MapRGB(s->format, 0xFE, 0x00, 0x80) | ~(m[0] | m[1] | m[2]);  // a stray top byte
        Uint8 rgba[8];
        memset(rgba, 0xEE, sizeof(rgba));
        surfaceToRGBA(s, rgba);
        const Uint8 want[8] = {0x12, 0x34, 0x56, 0xFF, 0xFE, 0x00, 0x80, 0xFF};
        EXPECT_EQ(0, memcmp(want, rgba, sizeof(want)));
        SDL_FreeSurface(s);
    }
}

// The display-format copy keeps the colours through the screen's masks and
// makes keyed pixels transparent; a blend onto the screen mixes by alpha.
TEST(WebSdlCanvas, KeyedPixelsBecomeTransparentAndBlendThroughTheMasks) {
    Uint32 screenWords[2] = {0, 0};
    screenSurface = SDL_CreateRGBSurfaceFrom(screenWords, 2, 1, 32, 8, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    ASSERT_TRUE(screenSurface != 0);
    Uint32 words[2];
    SDL_Surface* picture = SDL_CreateRGBSurfaceFrom(words, 2, 1, 32, 8, 0x000000FF, 0x0000FF00, 0x00FF0000, 0);
    ASSERT_TRUE(picture != 0);
    words[0] = SDL_MapRGB(picture->format, 0, 0xFF, 0);  // the key
    words[1] = SDL_MapRGB(picture->format, 0xC8, 0x64, 0x20);
    SDL_SetColorKey(picture, SDL_SRCCOLORKEY, words[0]);
    SDL_Surface* shown = SDL_DisplayFormatAlpha(picture);
    ASSERT_TRUE(shown != 0);
    SDL_SetAlpha(shown, SDL_SRCALPHA, 128);

    screenWords[0] = SDL_MapRGB(screenSurface->format, 0x10, 0x20, 0x30);
    screenWords[1] = SDL_MapRGB(screenSurface->format, 0x00, 0x00, 0x00);
    SDL_Rect at = {0, 0, 0, 0};
    ASSERT_EQ(0, SDL_UpperBlit(shown, 0, screenSurface, &at));
    Uint8 rgba[8];
    surfaceToRGBA(screenSurface, rgba);
    // The keyed pixel leaves the screen as it was; the other is half blended:
    // d + ((s - d) * a >> 8) with a = 255 * 128 / 255.
    const Uint8 want[8] = {0x10, 0x20, 0x30, 0xFF, 0x64, 0x32, 0x10, 0xFF};
    EXPECT_EQ(0, memcmp(want, rgba, sizeof(want)));
    SDL_FreeSurface(shown);
    SDL_FreeSurface(picture);
    SDL_Surface* screen = screenSurface;
    screenSurface = 0;
    SDL_FreeSurface(screen);
}

} // namespace
