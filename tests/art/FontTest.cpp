// The baked font folders: they load with the game's loader, and the HUD's texts
// fit the places where the game draws them.
#include <gtest/gtest.h>

#include <string>

#include "font/SDLFont.h"
#include "support/DataFiles.h"
#include "support/Screen.h"
#include "support/TestEnv.h"

namespace {

struct LoadedFonts {
    SDLFont* font1;
    SDLFont* font2;
};

void loadFonts(void* arg) {
    LoadedFonts* f = (LoadedFonts*)arg;
    f->font1 = initFont("font1");
    f->font2 = initFont("font2", 1, 1, 0);
}

LoadedFonts bakedFonts() {
    LoadedFonts f = {0, 0};
    testenv::inDir(testenv::dataDir(), loadFonts, &f);
    return f;
}

// Rows of the surface that hold any ink of the yellow/white text, top and bottom.
struct InkRows {
    int top;
    int bottom;
};

InkRows inkRows(SDL_Surface* s, int x0, int x1) {
    InkRows r = {-1, -1};
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++)
        for (int x = x0; x < x1 && x < s->w; x++) {
            Uint32 p = ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x];
            Uint8 red, green, blue;
            SDL_GetRGB(p, s->format, &red, &green, &blue);
            if (red > 96) {
                if (r.top < 0)
                    r.top = y;
                r.bottom = y;
            }
        }
    SDL_UnlockSurface(s);
    return r;
}

// Rightmost column holding ink, -1 for none.
int inkRight(SDL_Surface* s) {
    int right = -1;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            Uint32 p = ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x];
            Uint8 red, green, blue;
            SDL_GetRGB(p, s->format, &red, &green, &blue);
            if (red > 96 && x > right)
                right = x;
        }
    SDL_UnlockSurface(s);
    return right;
}

} // namespace

TEST(BakedFonts, LoadWithTheGameLoaderAtTheirSizes) {
    LoadedFonts f = bakedFonts();
    ASSERT_NE(f.font1, nullptr);
    ASSERT_NE(f.font2, nullptr);
    EXPECT_EQ(f.font1->imageSize, 512);
    EXPECT_EQ(f.font1->cellSize, 32);
    EXPECT_EQ(f.font2->imageSize, 256);
    EXPECT_EQ(f.font2->cellSize, 16);
    ASSERT_NE(f.font1->image, nullptr);
    ASSERT_NE(f.font2->image, nullptr);
    freeFont(f.font1);
    freeFont(f.font2);
}

TEST(BakedFonts, EveryPrintableCodeHasAWidthThatFitsItsCell) {
    LoadedFonts f = bakedFonts();
    ASSERT_NE(f.font1, nullptr);
    ASSERT_NE(f.font2, nullptr);
    SDLFont* fonts[] = {f.font1, f.font2};
    for (SDLFont* font : fonts) {
        for (int k = 0; k < 256; k++) {
            // The loader cuts w + 2 columns out of the cell.
            EXPECT_LE(font->charWidths[k] + 2, font->cellSize) << "code " << k;
            EXPECT_GT(font->charWidths[k], 0) << "code " << k;
        }
        // Proportional: a W is wider than an i, digits share one width.
        EXPECT_GT(font->charWidths['W'], font->charWidths['i']);
        for (int d = '1'; d <= '9'; d++)
            EXPECT_EQ(font->charWidths[d], font->charWidths['0']);
    }
    freeFont(f.font1);
    freeFont(f.font2);
}

// Texts the game draws in font2 and the right edge each must stay within.
struct FitCase {
    const char* text;
    int x;      // where the game draws it
    int limit;  // the screen edge, or the room the line has
};

TEST(BakedFonts, HudTextsFitWhereTheGameDrawsThem) {
    static const FitCase cases[] = {
        // text                                                                  x    limit
        {"XC-2000 Killer       ", 650, 800},
        {"The MaSTAR (BOSS)", 650, 800},
        {"Score: 99999", 700, 800},
        {"Score: 999999", 700, 800},
        {"Last Kill:", 650, 800},
        {"I'm no fighter, but the Star Gazer's got better stuff than you do!", 200, 800},
        {"Let's just say I'm having trouble with some Drevak..", 200, 640},
        {"CTRL+C = Credits      CTRL+H = Hard Mode      ESC = Exit", 0, 400 + 800},
    };
    LoadedFonts f = bakedFonts();
    ASSERT_NE(f.font2, nullptr);
    for (const FitCase& c : cases)
        // The last strip reaches 2 columns past the pen.
        EXPECT_LE(c.x + stringWidth(f.font2, "%s", c.text) + 2, c.limit) << c.text;
    freeFont(f.font1);
    freeFont(f.font2);
}

TEST(BakedFonts, UnderlinesCoverTheNamesAndSitBelowThem) {
    LoadedFonts f = bakedFonts();
    ASSERT_NE(f.font2, nullptr);
    // Speaker names under 13 underscores, the kill label under 8.
    struct Underlined {
        const char* text;
        const char* line;
    };
    static const Underlined cases[] = {
        {"Star Gazer", "_____________"}, {"Drevak 1", "_____________"},
        {"Invader", "_____________"},    {"YOU", "_____________"},
        {"Last Kill:", "________"},
    };
    for (const Underlined& c : cases) {
        SDL_Surface* s = testenv::solidPicture(200, 16, 0);
        drawString(s, f.font2, 0, 0, "%s", c.text);
        InkRows letters = inkRows(s, 0, 200);
        int lettersRight = inkRight(s);
        SDL_FillRect(s, 0, 0);
        drawString(s, f.font2, 0, 0, "%s", c.line);
        InkRows line = inkRows(s, 0, 200);
        int lineRight = inkRight(s);
        ASSERT_GE(letters.top, 0) << c.text;
        ASSERT_GE(line.top, 0);
        EXPECT_GT(line.top, letters.bottom) << c.text;
        EXPECT_GE(lineRight, lettersRight) << c.text;
        SDL_FreeSurface(s);
    }
    freeFont(f.font1);
    freeFont(f.font2);
}

TEST(BakedFonts, CreditsLinesFitTheScreen) {
    LoadedFonts f = bakedFonts();
    ASSERT_NE(f.font1, nullptr);
    // Titles rest at x 275, names at 320.
    EXPECT_LE(275 + stringWidth(f.font1, "Press CTRL-ALT-1/2/3/4/5") + 2, 800);
    EXPECT_LE(320 + stringWidth(f.font1, "To Enable the Level Cheat!") + 2, 800);
    EXPECT_LE(275 + stringWidth(f.font1, "Thanks for Playing!") + 2, 800);
    freeFont(f.font1);
    freeFont(f.font2);
}

// Draws the HUD and a credits page the way the game lays them out and keeps the
// picture in the build folder (font-preview.bmp) for a look by eye.
TEST(BakedFonts, PreviewOfTheHudIsInked) {
    LoadedFonts f = bakedFonts();
    ASSERT_NE(f.font1, nullptr);
    ASSERT_NE(f.font2, nullptr);
    SDLFont* red = 0;
    struct Red {
        static void load(void* arg) { *(SDLFont**)arg = initFont("font2", 1, 0, 0); }
    };
    testenv::inDir(testenv::dataDir(), Red::load, &red);
    ASSERT_NE(red, nullptr);
    SDL_Surface* s = testenv::blankScreen();
    SDL_Rect band = {0, 0, 800, 600};
    SDL_FillRect(s, &band, SDL_MapRGB(s->format, 6, 8, 24));
    drawString(s, red, 200, 10, "%s", "Star Gazer");
    drawString(s, red, 200, 10, "_____________");
    drawString(s, f.font2, 200, 30, "%s", "I'm no fighter, but the Star Gazer's got better stuff than you do!");
    drawString(s, red, 650, 10, "Last Kill:");
    drawString(s, red, 650, 10, "________");
    drawString(s, f.font2, 650, 30, "%s", "XC-2000 Killer       ");
    drawString(s, f.font2, 700, 570, "Score: %d", 99999);
    drawString(s, f.font2, 10, 10, "Hi-Score: %d", 1500);
    drawString(s, red, 330, 240, "HARD Mode On");
    drawString(s, red, 310, 200, "LEVEL CHEAT ENABLED");
    drawString(s, f.font1, 275, 250, "%s", "   Graphics  ");
    drawString(s, f.font2, 350, 300, " By");
    drawString(s, f.font1, 320, 330, "%s", " Kardomir");
    drawString(s, f.font1, 100, 400, "%s", "Press CTRL-ALT-1/2/3/4/5");
    drawString(s, f.font1, 100, 440, "%s", "To Enable the Level Cheat! Thanks for Playing!");
    drawString(s, f.font2, 10, 550, "CTRL+C = Credits      CTRL+H = Hard Mode      ESC = Exit");
    drawString(s, f.font2, 10, 500, "!\"#$%%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
    InkRows r = inkRows(s, 0, 800);
    EXPECT_LE(r.top, 14);
    EXPECT_GE(r.bottom, 570);
    SDL_SaveBMP(s, "font-preview.bmp");
    SDL_FreeSurface(s);
    freeFont(red);
    freeFont(f.font1);
    freeFont(f.font2);
}
