// fontDrawIMG and drawString blend the glyph picture onto the screen themselves
// instead of through SDL's per-pixel alpha blit (drawString passing over the
// glyph rows without ink): they must leave exactly the pixels SDL leaves, for
// every glyph of the game's fonts and for whole texts, at the screen's edges
// and inside a clip rectangle, and for parts of the picture that reach past its
// sides.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "font/SDLFont.h"
#include "support/DataFiles.h"
#include "support/Screen.h"
#include "support/TestEnv.h"

namespace {

// Where glyphs are drawn: inside, cut at each side of the screen, and (with
// `clipped`) around the clip rectangle's corners.
struct Spot {
    int x, y;
    bool clipped;
};
const Spot spots[] = {
    // x    y    clip rectangle set
    {300, 200, false},  // inside
    {-5, 100, false},   // cut at the left
    {793, 100, false},  // cut at the right
    {400, -7, false},   // cut at the top
    {400, 590, false},  // cut at the bottom
    {-9, 595, false},   // bottom-left corner
    {95, 45, true},     // across the clip rectangle's top-left corner
    {447, 281, true},   // across its bottom-right corner
};
const SDL_Rect clip = {100, 50, 350, 240};

class GlyphBlendTest : public ::testing::Test {
protected:
    SDL_Surface* drawn;
    SDL_Surface* reference;

    void SetUp() override {
        drawn = testenv::randomCanvas(3);
        reference = testenv::randomCanvas(3);
    }
    void TearDown() override {
        SDL_FreeSurface(drawn);
        SDL_FreeSurface(reference);
    }

    void setClip(bool clipped) {
        SDL_SetClipRect(drawn, clipped ? &clip : NULL);
        SDL_SetClipRect(reference, clipped ? &clip : NULL);
    }

    // The reference blit (SDL's where it blends as the game does) of one part
    // of the glyph picture onto the reference.
    void sdlBlit(SDL_Surface* glyphs, int x, int y, int w, int h, int sourceX, int sourceY) {
        SDL_Rect from = {(Sint16)sourceX, (Sint16)sourceY, (Uint16)w, (Uint16)h};
        SDL_Rect to = {(Sint16)x, (Sint16)y, 0, 0};
        testenv::referenceBlit(glyphs, &from, reference, &to);
    }

    // The number of rows that differ between the two canvases; after a
    // difference they are made equal again.
    int differing() {
        int rows = testenv::differingRows(drawn, reference);
        if (rows)
            memcpy(drawn->pixels, reference->pixels, (size_t)drawn->pitch * drawn->h);
        return rows;
    }

    // One part of the glyph picture drawn by fontDrawIMG and by SDL; the number
    // of differing rows.
    int compare(SDL_Surface* glyphs, int x, int y, int w, int h, int sourceX, int sourceY,
                bool clipped) {
        setClip(clipped);
        fontDrawIMG(drawn, glyphs, x, y, w, h, sourceX, sourceY);
        sdlBlit(glyphs, x, y, w, h, sourceX, sourceY);
        return differing();
    }

    // Every one of the 256 glyphs of font at every spot, as drawString takes it:
    // through fontDrawIMG, and (but for code 0, which ends a text) through
    // drawString itself.
    void everyGlyph(SDLFont* font, const char* name) {
        ASSERT_TRUE(font && font->image) << name;
        int cell = font->cellSize;
        for (const Spot& spot : spots) {
            for (int k = 0; k < 256; k++) {
                int w = font->charWidths[k];
                int sourceX = (k % 16) * cell + (cell / 2 - w / 2), sourceY = (k / 16) * cell;
                EXPECT_EQ(0, compare(font->image, spot.x, spot.y, w + 2, cell, sourceX, sourceY, spot.clipped))
                    << name << ", glyph " << k << " at (" << spot.x << ", " << spot.y << ")"
                    << (spot.clipped ? " clipped" : "");
                if (k == 0)
                    continue;
                setClip(spot.clipped);
                const char text[2] = {(char)k, 0};
                drawString(drawn, font, spot.x, spot.y, "%s", text);
                sdlBlit(font->image, spot.x, spot.y, w + 2, cell, sourceX, sourceY);
                EXPECT_EQ(0, differing()) << name << ", drawString of glyph " << k << " at (" << spot.x
                                          << ", " << spot.y << ")" << (spot.clipped ? " clipped" : "");
            }
        }
    }
};

// A font folder of 256-pixel pictures whose byte i of font.raw is i * step %
// modulo, every code `width` pixels wide.
std::string patternFont(int step, int modulo, char width) {
    std::string dir = testenv::makeTempDir();
    std::string raw(256 * 256, '\0');
    for (size_t i = 0; i < raw.size(); i++)
        raw[i] = (char)(i * step % modulo);
    const std::string dat(256, width);
    EXPECT_TRUE(testenv::writeFontFolder(dir, "256\n", raw, &dat));
    return dir;
}

// Where SDL blends as the game does (x86-64), the test's own formula, which the
// other architectures compare with, gives SDL's pixels and SDL's cut.
TEST_F(GlyphBlendTest, TheFormulaOfTheOtherArchitecturesIsSdlsBlendOnX86_64) {
    if (!testenv::sdlBlendIsTheGames)
        GTEST_SKIP() << "SDL's blend here is not the game's: nothing to check the formula with";
    std::string dir = patternFont(7, 256, 13);
    for (float a : {1.0f, 0.6f}) {
        SDLFont* font = initFont(dir.c_str(), 1, 0, 1, a);
        ASSERT_TRUE(font && font->image);
        for (const Spot& spot : spots) {
            setClip(spot.clipped);
            for (int sourceY : {-10, 0, 100, 240}) {
                SDL_Rect from = {(Sint16)-5, (Sint16)sourceY, 270, 40};
                SDL_Rect mine = {(Sint16)spot.x, (Sint16)spot.y, 0, 0}, sdls = mine;
                testenv::formulaBlit(font->image, &from, drawn, &mine);
                SDL_BlitSurface(font->image, &from, reference, &sdls);
                EXPECT_EQ(0, differing()) << "at (" << spot.x << ", " << spot.y << ") from row " << sourceY;
                EXPECT_EQ(sdls.x, mine.x);
                EXPECT_EQ(sdls.y, mine.y);
                EXPECT_EQ(sdls.w, mine.w);
                EXPECT_EQ(sdls.h, mine.h);
            }
        }
        freeFont(font);
    }
}

// The fonts as the game loads them: white font1, and font2 in yellow and in red.
TEST_F(GlyphBlendTest, EveryGlyphOfTheGamesFontsBlendsAsSdlBlendsIt) {
    std::string data = testenv::dataDir();
    struct Tint { const char* folder; float r, g, b; };
    const Tint fonts[] = {{"font1", 1, 1, 1}, {"font2", 1, 1, 0}, {"font2", 1, 0, 0}};
    for (const Tint& t : fonts) {
        SDLFont* font = initFont((data + "/" + t.folder).c_str(), t.r, t.g, t.b);
        everyGlyph(font, t.folder);
        freeFont(font);
    }
}

// Every coverage from 0 to 255 over every kind of screen pixel: a font whose
// picture holds each coverage value in turn, blended with partial strength too.
TEST_F(GlyphBlendTest, EveryCoverageValueBlendsAsSdlBlendsIt) {
    std::string dir = patternFont(7, 256, 13);
    for (float a : {1.0f, 0.6f}) {
        SDLFont* font = initFont(dir.c_str(), 1, 0, 1, a);
        everyGlyph(font, a == 1.0f ? "every coverage" : "every coverage at 0.6");
        freeFont(font);
    }
}

// Parts of the picture that reach past its sides (a width above the cell, as a
// font.dat of wide glyphs gives) are cut as SDL cuts them.
TEST_F(GlyphBlendTest, PartsReachingPastThePictureAreCutAsSdlCutsThem) {
    SDLFont* font = initFont((testenv::dataDir() + "/font2").c_str(), 1, 1, 0);
    ASSERT_TRUE(font && font->image);
    struct Part { int x, y, w, h, sourceX, sourceY; };
    const Part parts[] = {
        // x    y    w    h   source x  source y
        {200, 100, 40, 16, -20, 32},    // starts left of the picture
        {200, 100, 40, 16, 240, 32},    // ends right of it
        {200, 100, 18, 30, 64, -10},    // starts above it
        {200, 100, 18, 30, 64, 250},    // ends below it
        {-30, -30, 300, 300, -10, -10}, // all of it, past every side, cut by the screen
        {200, 100, 18, 16, 300, 300},   // wholly outside it
    };
    for (const Part& p : parts)
        EXPECT_EQ(0, compare(font->image, p.x, p.y, p.w, p.h, p.sourceX, p.sourceY, false))
            << "part at (" << p.sourceX << ", " << p.sourceY << ") " << p.w << "x" << p.h;
    freeFont(font);
}

// The reference blits of text's glyphs one after the other, as drawString places them,
// onto the reference.
void sdlText(SDL_Surface* reference, SDLFont* font, int x, int y, const std::string& text) {
    int cell = font->cellSize, pen = 0;
    for (unsigned char k : text) {
        int w = font->charWidths[k];
        SDL_Rect from = {(Sint16)((k % 16) * cell + (cell / 2 - w / 2)), (Sint16)((k / 16) * cell),
                         (Uint16)(w + 2), (Uint16)cell};
        SDL_Rect to = {(Sint16)(x + pen), (Sint16)y, 0, 0};
        testenv::referenceBlit(font->image, &from, reference, &to);
        pen += w;
    }
}

// Whole texts, where neighbouring glyphs overlap, each drawn twice: the screen
// must end as SDL leaves it after blitting the glyphs one by one, every time.
TEST_F(GlyphBlendTest, TextsBlendAsSdlBlendsTheirGlyphsInTurn) {
    std::string data = testenv::dataDir();
    std::string everyCode;
    for (int k = 1; k < 256; k++)
        everyCode += (char)k;
    const std::string texts[] = {
        "_____________",  // underscores: every neighbour overlaps with coverage
        "Drevak coming in FAST! Hold the line, the Star Gazer is near",
        "I'm no fighter, but the Star Gazer's got better stuff than you do!",
        "Score: 123450",
        everyCode,                  // every glyph, wider than the screen in font1
        std::string(200, 'W'),      // wider than the screen in font2 too
    };
    struct Tint { const char* folder; float r, g, b; };
    const Tint fonts[] = {{"font1", 1, 1, 1}, {"font2", 1, 1, 0}, {"font2", 1, 0, 0}};
    for (const Tint& t : fonts) {
        SDLFont* font = initFont((data + "/" + t.folder).c_str(), t.r, t.g, t.b);
        ASSERT_TRUE(font && font->image);
        for (int round = 0; round < 2; round++) {
            for (const Spot& spot : spots) {
                for (const std::string& text : texts) {
                    setClip(spot.clipped);
                    drawString(drawn, font, spot.x, spot.y, "%s", text.c_str());
                    sdlText(reference, font, spot.x, spot.y, text);
                    EXPECT_EQ(0, differing()) << t.folder << " " << t.r << t.g << t.b << ", \"" << text.substr(0, 20)
                                              << "\" at (" << spot.x << ", " << spot.y << ")"
                                              << (spot.clipped ? " clipped" : "") << ", round " << round;
                }
            }
        }
        // SDL's rectangles hold 16 bits: a place past them wraps round into
        // view for each glyph on its own.
        setClip(false);
        for (int x : {65536 + 200, 32767 - 30, -65536 + 100}) {
            drawString(drawn, font, x, 300, "%s", texts[1].c_str());
            sdlText(reference, font, x, 300, texts[1]);
            EXPECT_EQ(0, differing()) << t.folder << ", text at x " << x;
        }
        freeFont(font);
    }
}

// Glyphs that all land on one place (a width table of zeros) overlap many deep:
// the screen ends as SDL leaves it, however many there are.
TEST_F(GlyphBlendTest, GlyphsStackedManyDeepBlendAsSdlBlendsThem) {
    std::string dir = patternFont(13, 251, 0);
    SDLFont* font = initFont(dir.c_str(), 1, 1, 0);
    ASSERT_TRUE(font && font->image);
    for (int n : {1, 2, 3, 20, 200}) {
        std::string text(n, 'a');
        for (int i = 0; i < n; i++)
            text[i] = (char)('a' + i % 3);
        for (int round = 0; round < 2; round++) {
            drawString(drawn, font, 300, 200, "%s", text.c_str());
            sdlText(reference, font, 300, 200, text);
            EXPECT_EQ(0, differing()) << n << " glyphs, round " << round;
        }
    }
    freeFont(font);
}

// A font loaded after one was freed (often at the same address) draws its own
// pixels, and many texts drawn in turn with the first one again all end as SDL
// leaves them.
TEST_F(GlyphBlendTest, AFontAfterAFreedOneAndTextsInTurnBlendAsSdlBlendsThem) {
    std::string folder = testenv::dataDir() + "/font2";
    SDLFont* yellow = initFont(folder.c_str(), 1, 1, 0);
    ASSERT_TRUE(yellow);
    drawString(drawn, yellow, 100, 100, "Last Kill:");
    sdlText(reference, yellow, 100, 100, "Last Kill:");
    EXPECT_EQ(0, differing());
    freeFont(yellow);
    SDLFont* red = initFont(folder.c_str(), 1, 0, 0);
    ASSERT_TRUE(red);
    drawString(drawn, red, 100, 100, "Last Kill:");
    sdlText(reference, red, 100, 100, "Last Kill:");
    EXPECT_EQ(0, differing()) << "the red font after the yellow one was freed";
    for (int i = 0; i < 40; i++) {
        std::string text = "Score: " + std::to_string(i * 150);
        drawString(drawn, red, 200, 300 + i % 10 * 20, "%s", text.c_str());
        sdlText(reference, red, 200, 300 + i % 10 * 20, text);
        if (i % 5 == 0) {
            drawString(drawn, red, 100, 100, "Last Kill:");
            sdlText(reference, red, 100, 100, "Last Kill:");
        }
    }
    EXPECT_EQ(0, differing()) << "texts drawn in turn with the first one again";
    freeFont(red);
}

} // namespace
