// Screens of the tests' own: the private-screen fixture and the one comparison
// of two screens (or pictures) row by row.
#ifndef DREVAK_TESTSCREEN_H
#define DREVAK_TESTSCREEN_H

#include <SDL.h>
#include <gtest/gtest.h>

namespace testenv {

// An 800x600 32-bit surface in the screen's masks, black.
SDL_Surface* blankScreen();

// A copy of s (same size and format), to compare with s after a draw.
SDL_Surface* copyOf(SDL_Surface* s);

// The rows whose pixels differ between a and b, and the first of them in
// *firstRow when asked (-1 for none); -1 when their sizes or pixel sizes
// differ (nothing to compare).
int differingRows(SDL_Surface* a, SDL_Surface* b, int* firstRow = nullptr);

// The colour of the pixel at (x, y) as 0xRRGGBB, whatever the picture's pixel
// size and the machine's byte order.
Uint32 rgbAt(SDL_Surface* s, int x, int y);

// Stores the pixel value v at (x, y) in s's pixel size, as SDL reads it on
// this machine.
void putPixel(SDL_Surface* s, int x, int y, Uint32 v);

// SDL's per-pixel alpha blit blends as the game does (font/GlyphBlend.cpp) only
// on x86-64; elsewhere SDL2 uses its plain C blend, which rounds otherwise.
#if defined(__x86_64__)
const bool sdlBlendIsTheGames = true;
#else
const bool sdlBlendIsTheGames = false;
#endif

// The glyph blend worked out here, byte by byte, for a 32-bit source with
// per-pixel alpha onto a 32-bit screen of the same colour masks, cut as
// SDL_BlitSurface cuts it (to the source, then to the screen's clip
// rectangle; `to` is left holding the part drawn, as SDL leaves it). Each
// colour byte becomes (s * a >> 8) + (d * (255 - a) >> 8), the top byte
// (255 * a >> 8) + (d * (255 - a) >> 8); coverage 255 copies s, 0 leaves d.
void formulaBlit(SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst, SDL_Rect* to);

// What the game's glyph blend must match: SDL_BlitSurface where SDL's blend is
// the game's, formulaBlit elsewhere.
void referenceBlit(SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst, SDL_Rect* to);

// A private black 800x600 screen swapped in as the game's `screen` for each
// test, on a freshly reset scripted platform; the real one comes back after.
class PrivateScreenTest : public ::testing::Test {
protected:
    SDL_Surface* saved = nullptr;
    SDL_Surface* canvas = nullptr;

    void SetUp() override;
    void TearDown() override;
};

} // namespace testenv

#endif
