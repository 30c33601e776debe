// Fonts: loading folders written by the tests, and where drawString takes each
// glyph from and puts it.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "font/SDLFont.h"
#include "support/DataFiles.h"
#include "support/Screen.h"
#include "support/TestEnv.h"

namespace {

// A font folder in a fresh temporary folder; `dat` is left out when null.
std::string writeFont(const std::string& ini, const std::string& raw, const std::string* dat) {
    std::string dir = testenv::makeTempDir();
    EXPECT_TRUE(testenv::writeFontFolder(dir, ini, raw, dat));
    return dir;
}

std::string widths(int count, unsigned char w) { return std::string(count, (char)w); }

std::string coverage(int size, unsigned char v) { return std::string(size * size, (char)v); }

TEST(FontLoad, ASquarePictureOf256GivesSixteenPixelCells) {
    std::string dat = widths(256, 9);
    std::string dir = writeFont("256\n", coverage(256, 200), &dat);
    SDLFont* f = initFont(dir.c_str());
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(256, f->imageSize);
    EXPECT_EQ(16, f->cellSize);
    ASSERT_NE(nullptr, f->image);
    EXPECT_EQ(256, f->image->w);
    EXPECT_EQ(256, f->image->h);
    EXPECT_EQ(9, f->charWidths[0]);
    EXPECT_EQ(9, f->charWidths[255]);
    freeFont(f);
}

TEST(FontLoad, SizeIsTheFirstNumberOfFontIni) {
    struct Case { const char* ini; int size; int cell; };
    const Case cases[] = {
        {"250", 250, 15},
        {"  32 pixels wide\n[section]\nsize=9999\n", 32, 2},
        {"+48\n16\n", 48, 3},
    };
    for (const Case& c : cases) {
        std::string dat = widths(256, 4);
        std::string dir = writeFont(c.ini, coverage(c.size, 1), &dat);
        SDLFont* f = initFont(dir.c_str());
        ASSERT_NE(nullptr, f) << c.ini;
        EXPECT_EQ(c.size, f->imageSize) << c.ini;
        EXPECT_EQ(c.cell, f->cellSize) << c.ini;
        EXPECT_EQ(c.size, f->image->w) << c.ini;
        freeFont(f);
    }
}

TEST(FontLoad, FontIniWithoutAUsableSizeGivesNoFont) {
    for (const char* ini : {"", "abc", "0", "-5", "100000", "4097", " \n\n"}) {
        std::string dat = widths(256, 4);
        std::string dir = writeFont(ini, coverage(16, 255), &dat);
        EXPECT_EQ(nullptr, initFont(dir.c_str())) << "font.ini \"" << ini << "\"";
    }
}

TEST(FontLoad, MissingFolderOrFilesGiveNoFont) {
    EXPECT_EQ(nullptr, initFont("/nonexistent/drevak/font1"));
    std::string noRaw = testenv::makeTempDir();
    ASSERT_TRUE(testenv::writeFile(noRaw + "/font.ini", "16"));
    EXPECT_EQ(nullptr, initFont(noRaw.c_str()));
    std::string noIni = testenv::makeTempDir();
    ASSERT_TRUE(testenv::writeFile(noIni + "/font.raw", coverage(16, 1)));
    EXPECT_EQ(nullptr, initFont(noIni.c_str()));
    // A folder name too long for the path buffer is refused, not overrun.
    std::string longName(2000, 'x');
    EXPECT_EQ(nullptr, initFont(longName.c_str()));
}

TEST(FontLoad, ColourMultipliersAreTruncatedThenScaled) {
    struct Case { float r, g, b; unsigned char red, green, blue; };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 255, 255, 255},
        {1.0f, 1.0f, 0.0f, 255, 255, 0},
        {1.0f, 0.0f, 0.0f, 255, 0, 0},
        {0.99f, 0.5f, 1.5f, 0, 0, 255},
    };
    std::string dat = widths(256, 4);
    std::string dir = writeFont("16", coverage(16, 77), &dat);
    for (const Case& c : cases) {
        SDLFont* f = initFont(dir.c_str(), c.r, c.g, c.b);
        ASSERT_NE(nullptr, f);
        for (int i : {0, 100, 255}) {
            EXPECT_EQ(c.red, f->pixels[i * 4 + 0]);
            EXPECT_EQ(c.green, f->pixels[i * 4 + 1]);
            EXPECT_EQ(c.blue, f->pixels[i * 4 + 2]);
            EXPECT_EQ(77, f->pixels[i * 4 + 3]);
        }
        freeFont(f);
    }
}

TEST(FontLoad, CoverageMultiplierScalesAlpha) {
    std::string raw = coverage(16, 0);
    raw[0] = (char)255;
    raw[1] = (char)100;
    raw[2] = (char)1;
    std::string dat = widths(256, 4);
    std::string dir = writeFont("16", raw, &dat);
    SDLFont* half = initFont(dir.c_str(), 1, 1, 1, 0.5f);
    SDLFont* full = initFont(dir.c_str());
    ASSERT_NE(nullptr, half);
    ASSERT_NE(nullptr, full);
    const unsigned char halfAlpha[] = {127, 50, 0, 0};
    const unsigned char fullAlpha[] = {255, 100, 1, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(halfAlpha[i], half->pixels[i * 4 + 3]) << i;
        EXPECT_EQ(fullAlpha[i], full->pixels[i * 4 + 3]) << i;
    }
    // Zero coverage is fully transparent in the converted picture, whatever the colour.
    Uint8 r, g, b, a;
    SDL_GetRGBA(((Uint32*)full->image->pixels)[3], full->image->format, &r, &g, &b, &a);
    EXPECT_EQ(0, a);
    SDL_GetRGBA(((Uint32*)full->image->pixels)[0], full->image->format, &r, &g, &b, &a);
    EXPECT_EQ(255, a);
    freeFont(half);
    freeFont(full);
}

// The glyph picture is written while font.raw is read, from SDL's conversion of
// the 256 tinted pixels: it must be the picture SDL_DisplayFormatAlpha makes of
// the kept tinted pixels, in format, alpha setting and every byte. The game's
// three fonts, and a font of every coverage value with odd sizes, tints and a
// partial coverage multiplier.
TEST(FontLoad, TheGlyphPictureIsSdlsConversionOfTheTintedPixels) {
    std::string data = testenv::dataDir();
    std::string raw(250 * 250, '\0');
    for (size_t i = 0; i < raw.size(); i++)
        raw[i] = (char)(i * 7 % 256);
    std::string dat = widths(256, 5);
    std::string every = writeFont("250", raw, &dat);
    std::string small = writeFont("3", std::string("\x00\x01\x7f\x80\xfe\xff\x10\x20\x30", 9), &dat);
    struct Case { std::string folder; float r, g, b, a; };
    const Case cases[] = {
        {data + "/font1", 1, 1, 1, 1},   // the game's white font
        {data + "/font2", 1, 1, 0, 1},   // its yellow font
        {data + "/font2", 1, 0, 0, 1},   // and its red one
        {every, 1, 0, 1, 0.6f},          // every coverage, at 0.6
        {every, 2, 0, 1, 1},             // a multiplier of 2 gives 254
        {small, 0, 1, 0, 1},             // a picture narrower than four pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " tint " + std::to_string(c.r) + " " + std::to_string(c.g) + " " +
                     std::to_string(c.b) + " coverage " + std::to_string(c.a));
        SDLFont* f = initFont(c.folder.c_str(), c.r, c.g, c.b, c.a);
        ASSERT_NE(nullptr, f);
        ASSERT_NE(nullptr, f->image);
        int size = f->imageSize;
        // f->pixels holds red, green, blue and coverage bytes in turn: as pixel
        // values their masks depend on the machine's byte order.
        const bool big = SDL_BYTEORDER == SDL_BIG_ENDIAN;
        SDL_Surface* tinted = SDL_CreateRGBSurfaceFrom(
            f->pixels, size, size, 32, size * 4, big ? 0xFF000000 : 0x000000FF,
            big ? 0x00FF0000 : 0x0000FF00, big ? 0x0000FF00 : 0x00FF0000, big ? 0x000000FF : 0xFF000000);
        ASSERT_NE(nullptr, tinted);
        SDL_Surface* sdl = SDL_DisplayFormatAlpha(tinted);
        ASSERT_NE(nullptr, sdl);
        const SDL_PixelFormat* mine = f->image->format;
        const SDL_PixelFormat* theirs = sdl->format;
        EXPECT_EQ(sdl->w, f->image->w);
        EXPECT_EQ(sdl->h, f->image->h);
        EXPECT_EQ(theirs->BitsPerPixel, mine->BitsPerPixel);
        EXPECT_EQ(theirs->Rmask, mine->Rmask);
        EXPECT_EQ(theirs->Gmask, mine->Gmask);
        EXPECT_EQ(theirs->Bmask, mine->Bmask);
        EXPECT_EQ(theirs->Amask, mine->Amask);
        EXPECT_EQ(theirs->alpha, mine->alpha);
        const Uint32 blitFlags = SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCEL;
        EXPECT_EQ(sdl->flags & blitFlags, f->image->flags & blitFlags);
        EXPECT_EQ(0, testenv::differingRows(sdl, f->image)) << "rows that differ";
        SDL_FreeSurface(sdl);
        SDL_FreeSurface(tinted);
        freeFont(f);
    }
}

TEST(FontLoad, ReadsPastTheEndOfShortFilesGive255) {
    std::string dat = widths(10, 3);
    std::string raw = coverage(16, 0);
    raw.resize(raw.size() - 1);
    std::string dir = writeFont("16", raw, &dat);
    SDLFont* f = initFont(dir.c_str());
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(3, f->charWidths[9]);
    for (int k = 10; k < 256; k++)
        ASSERT_EQ(255, f->charWidths[k]) << k;
    EXPECT_EQ(0, f->pixels[(16 * 16 - 2) * 4 + 3]);
    EXPECT_EQ(255, f->pixels[(16 * 16 - 1) * 4 + 3]);
    freeFont(f);
}

TEST(FontLoad, MissingWidthTableGivesEveryCodeTheSameAdvance) {
    std::string dir = writeFont("16", coverage(16, 9), nullptr);
    SDLFont* f = initFont(dir.c_str());
    ASSERT_NE(nullptr, f);
    for (int k = 0; k < 256; k++)
        ASSERT_EQ(missingWidthsAdvance, f->charWidths[k]) << k;
    EXPECT_EQ(5 * missingWidthsAdvance, stringWidth(f, "hello"));
    freeFont(f);
}

// A hand-made font whose glyph picture is a map: the pixel at (x, y) has red x
// and green y, fully opaque. Whatever drawString copies shows where it came from.
class FontDraw : public ::testing::Test {
protected:
    SDLFont font;
    int charWidths[256];
    SDL_Surface* canvas;

    void SetUp() override {
        memset(&font, 0, sizeof(font));
        font.imageSize = 256;
        font.cellSize = 16;
        for (int k = 0; k < 256; k++)
            charWidths[k] = 6;
        font.charWidths = charWidths;
        font.image = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 32, 0xFF0000, 0xFF00, 0xFF,
                                          0xFF000000);
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
                ((Uint32*)((Uint8*)font.image->pixels + y * font.image->pitch))[x] =
                    0xFF000000 | (x << 16) | (y << 8) | 0x80;
        canvas = testenv::blankScreen();
    }
    void TearDown() override {
        SDL_FreeSurface(font.image);
        SDL_FreeSurface(canvas);
    }
    Uint32 at(int x, int y) {
        return ((Uint32*)((Uint8*)canvas->pixels + y * canvas->pitch))[x] & 0xFFFFFF;
    }
    // The source pixel that landed at (x, y), or -1 where nothing was drawn.
    int sourceX(int x, int y) { return at(x, y) ? (int)(at(x, y) >> 16) : -1; }
    int sourceY(int x, int y) { return at(x, y) ? (int)((at(x, y) >> 8) & 0xFF) : -1; }
};

TEST_F(FontDraw, AGlyphIsCutAsAStripTwoPixelsWiderThanItsAdvance) {
    struct Case { char c; int width; int left; int top; };
    // 'A' (65): row 4, column 1: 16 + (8 - 5) = 19; '!' (33): 16 + 8 - 3 = 21.
    const Case cases[] = {{'A', 10, 19, 64}, {'!', 7, 21, 32}, {' ', 0, 8, 32}};
    for (const Case& c : cases) {
        SDL_FillRect(canvas, NULL, 0);
        charWidths[(int)c.c] = c.width;
        char text[2] = {c.c, 0};
        drawString(canvas, &font, 200, 10, "%s", text);
        for (int i = 0; i < c.width + 2; i++) {
            EXPECT_EQ(c.left + i, sourceX(200 + i, 10)) << c.c << " column " << i;
            EXPECT_EQ(c.top, sourceY(200 + i, 10)) << c.c;
            EXPECT_EQ(c.top + 15, sourceY(200 + i, 25)) << c.c;
        }
        EXPECT_EQ(-1, sourceX(200 + c.width + 2, 10)) << c.c;
        EXPECT_EQ(-1, sourceX(199, 10)) << c.c;
        EXPECT_EQ(-1, sourceX(200, 26)) << c.c;
    }
}

TEST_F(FontDraw, ThePenMovesByEachWidthAndTheNextGlyphCoversTheOverhang) {
    charWidths['a'] = 5;
    charWidths['b'] = 8;
    drawString(canvas, &font, 100, 50, "ab");
    // 'b' (98): row 6, column 2: left 32 + 8 - 4 = 36, drawn from x 105.
    EXPECT_EQ(36, sourceX(105, 50));
    EXPECT_EQ(96, sourceY(105, 50));
    EXPECT_EQ(36 + 9, sourceX(114, 50));
    // 'a' (97): row 6, column 1: left 16 + 8 - 2 = 22; its columns 0 to 4 stay.
    EXPECT_EQ(22, sourceX(100, 50));
    EXPECT_EQ(26, sourceX(104, 50));
    EXPECT_EQ(13, stringWidth(&font, "ab"));
}

TEST_F(FontDraw, StringWidthMeasuresTheFormattedText) {
    EXPECT_EQ(0, stringWidth(&font, "%s", ""));
    EXPECT_EQ(8 * 6, stringWidth(&font, "Score: %d", 5));
    charWidths[(unsigned char)'\xe9'] = 11;
    EXPECT_EQ(11, stringWidth(&font, "\xe9"));  // bytes above 127 are codes 128 to 255
}

TEST_F(FontDraw, AnEmptyTextDrawsNothing) {
    drawString(canvas, &font, 10, 10, "%s", "");
    for (int x = 0; x < 40; x++)
        EXPECT_EQ(0u, at(x, 10));
}

TEST_F(FontDraw, TextLongerThanTheBufferIsCutNotOverrun) {
    std::string longText(5000, 'w');
    for (int k = 0; k < 256; k++)
        charWidths[k] = 1;
    EXPECT_EQ(1023, stringWidth(&font, "%s", longText.c_str()));
    drawString(canvas, &font, 0, 0, "%s", longText.c_str());
    EXPECT_NE(0u, at(799, 0));
}

TEST_F(FontDraw, TextOutsideTheSurfaceIsClipped) {
    drawString(canvas, &font, 790, 590, "clipped");
    drawString(canvas, &font, -100, -100, "gone");
    EXPECT_NE(0u, at(799, 599));
    EXPECT_EQ(0u, at(0, 0));
}

} // namespace
