// The baked pictures: every one loads through SDL in the display's own 32-bit
// layout, the tiled backgrounds are 800x600 and seamless, and magenta means
// transparent and nothing else.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "support/TestEnv.h"

namespace {


SDL_Surface* load(const std::string& rel) { return SDL_LoadBMP((testenv::dataDir() + "/" + rel).c_str()); }

struct Pixel {
    int r, g, b;
};

Pixel pixelAt(SDL_Surface* s, int x, int y) {
    Uint32 p = ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x];
    Uint8 r, g, b;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return Pixel{r, g, b};
}

bool isMagenta(const Pixel& p) { return p.r == 255 && p.g == 0 && p.b == 255; }

// Within 60 of magenta in every channel.
bool nearMagenta(const Pixel& p) { return p.r >= 195 && p.g <= 60 && p.b >= 195; }

// Mean difference per channel between two rows; magenta counts as black, since
// the layer under it shows there.
double rowDifference(SDL_Surface* s, int ya, int yb) {
    double sum = 0;
    for (int x = 0; x < s->w; x++) {
        Pixel a = pixelAt(s, x, ya), b = pixelAt(s, x, yb);
        if (isMagenta(a))
            a = Pixel{0, 0, 0};
        if (isMagenta(b))
            b = Pixel{0, 0, 0};
        sum += abs(a.r - b.r) + abs(a.g - b.g) + abs(a.b - b.b);
    }
    return sum / (3.0 * s->w);
}

const char* const tiles[] = {"Graphics/starfield.bmp", "Graphics/game/pausebg1.bmp",
                             "Graphics/game/pausebg2.bmp", "Graphics/game/pausebg3.bmp"};
const char* const opaqueTiles[] = {"Graphics/starfield.bmp", "Graphics/game/pausebg1.bmp"};

} // namespace

TEST(BakedPictures, EveryPictureLoadsInTheDisplaysOwnFormat) {
    std::vector<std::string> all = testenv::bakedPictures();
    ASSERT_FALSE(all.empty()) << "nothing baked under " << testenv::dataDir();
    for (const std::string& rel : all) {
        SDL_Surface* s = load(rel);
        ASSERT_NE(s, nullptr) << rel << ": " << SDL_GetError();
        EXPECT_EQ(s->format->BitsPerPixel, 32) << rel;
        EXPECT_EQ(s->format->Rmask, 0x00FF0000u) << rel;
        EXPECT_EQ(s->format->Gmask, 0x0000FF00u) << rel;
        EXPECT_EQ(s->format->Bmask, 0x000000FFu) << rel;
        EXPECT_EQ(s->format->Amask, 0u) << rel;
        EXPECT_EQ(s->flags & SDL_SRCALPHA, 0u) << rel;
        SDL_FreeSurface(s);
    }
}

TEST(BakedPictures, TiledBackgroundsAreExactlyTheScreen) {
    for (const char* rel : tiles) {
        SDL_Surface* s = load(rel);
        ASSERT_NE(s, nullptr) << rel;
        EXPECT_EQ(s->w, 800) << rel;
        EXPECT_EQ(s->h, 600) << rel;
        SDL_FreeSurface(s);
    }
}

TEST(BakedPictures, OpaqueBackgroundsHaveNoTransparentPixel) {
    for (const char* rel : opaqueTiles) {
        SDL_Surface* s = load(rel);
        ASSERT_NE(s, nullptr) << rel;
        SDL_LockSurface(s);
        int keyed = 0;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++)
                keyed += isMagenta(pixelAt(s, x, y));
        SDL_UnlockSurface(s);
        EXPECT_EQ(keyed, 0) << rel;
        SDL_FreeSurface(s);
    }
}

// The seam from row 599 to row 0 may differ no more than neighbouring rows do
// on average inside the picture (with a little slack for single stars).
TEST(BakedPictures, TiledBackgroundsRepeatWithoutASeam) {
    for (const char* rel : tiles) {
        SDL_Surface* s = load(rel);
        ASSERT_NE(s, nullptr) << rel;
        SDL_LockSurface(s);
        double inside = 0;
        for (int y = 0; y + 1 < s->h; y++)
            inside += rowDifference(s, y, y + 1);
        inside /= s->h - 1;
        double seam = rowDifference(s, s->h - 1, 0);
        SDL_UnlockSurface(s);
        EXPECT_LE(seam, inside * 1.5 + 0.5) << rel << ": seam " << seam << ", rows inside " << inside;
        SDL_FreeSurface(s);
    }
}

// A pixel close to magenta but not exactly it would show as a pink fringe.
TEST(BakedPictures, NoPixelIsCloseToTheColourKeyWithoutBeingIt) {
    for (const std::string& rel : testenv::bakedPictures()) {
        SDL_Surface* s = load(rel);
        ASSERT_NE(s, nullptr) << rel;
        SDL_LockSurface(s);
        int near = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                Pixel p = pixelAt(s, x, y);
                if (nearMagenta(p) && !isMagenta(p)) {
                    if (!near)
                        firstX = x, firstY = y;
                    near++;
                }
            }
        SDL_UnlockSurface(s);
        EXPECT_EQ(near, 0) << rel << ", first at " << firstX << "," << firstY;
        SDL_FreeSurface(s);
    }
}

// Sprites are drawn over the star field: each shows something, and each lets the
// background through round its shape.
TEST(BakedPictures, SpritesHaveBothInkAndTransparency) {
    for (const std::string& rel : testenv::bakedPictures()) {
        bool opaque = false;
        for (const char* o : opaqueTiles)
            opaque = opaque || rel == o;
        if (opaque)
            continue;
        SDL_Surface* s = load(rel);
        ASSERT_NE(s, nullptr) << rel;
        SDL_LockSurface(s);
        long keyed = 0, total = (long)s->w * s->h;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++)
                keyed += isMagenta(pixelAt(s, x, y));
        SDL_UnlockSurface(s);
        EXPECT_GT(keyed, 0) << rel;
        EXPECT_LT(keyed, total) << rel;
        SDL_FreeSurface(s);
    }
}
