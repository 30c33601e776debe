// Whole frames of the benchmark world (busy, game over, pause) drawn with the
// game's own copies, glyph blend and blackout fill, and drawn again through
// SDL's blits and fill alone (blitThroughSdl; the glyphs too where SDL blends
// as the game does, x86-64): the same bytes, top bytes too.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/BusyWorld.h"
#include "level/Level.h"
#include "platform/Scripted.h"
#include "shell/Shell.h"
#include "sprite/Blit.h"
#include "support/Screen.h"
#include "support/TestEnv.h"

namespace {

// The game started in the data folder as the benchmarks start it, on a screen
// of its own; afterwards the test program's plain screen is back.
class WholeFrame : public ::testing::Test {
protected:
    std::string startDir;
    // The world before any frame: each frame is built from it, so that what one
    // draw leaves in the world (the shield's gauge, the crafts' speeds drawn
    // with rand()) does not reach the next.
    static Level start;

    void SetUp() override {
        char cwd[4096];
        ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
        startDir = cwd;
        ASSERT_EQ(0, chdir(testenv::dataDir().c_str()));
        screen = 0;  // ensureStarted then runs the game's own start-up
        bench::ensureStarted();
        start = lvl;
    }

    void TearDown() override {
        blitThroughSdl = false;
        blendThroughSdl = false;
        freeFont(font1);
        freeFont(font2);
        freeFont(font3);
        font1 = font2 = font3 = 0;
        releasePictures();
        screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
        scripted::reset();
        EXPECT_EQ(0, chdir(startDir.c_str()));
    }

    // The screen's bytes after drawing `frame`, every row whole.
    std::vector<Uint8> drawn(bench::Frame frame, bool throughSdl) {
        blitThroughSdl = throughSdl;
        // SDL's glyph blend only where it is the game's; elsewhere the glyph
        // blend is checked against the game's formula (GlyphBlendTest).
        blendThroughSdl = throughSdl && testenv::sdlBlendIsTheGames;
        // A screen of other bytes first, so that a pixel left undrawn shows.
        memset(screen->pixels, throughSdl ? 0x5A : 0xA5, (size_t)screen->pitch * screen->h);
        lvl = start;
        srand(1);
        bench::drawFrame(frame);
        blitThroughSdl = false;
        blendThroughSdl = false;
        const Uint8* p = (const Uint8*)screen->pixels;
        return std::vector<Uint8>(p, p + (size_t)screen->pitch * screen->h);
    }
};

Level WholeFrame::start;

// The first byte where two screens differ, as "row r, column c"; "" when none.
std::string firstDifference(const std::vector<Uint8>& a, const std::vector<Uint8>& b, int pitch) {
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        if (a[i] != b[i])
            return "row " + std::to_string(i / pitch) + ", column " + std::to_string(i % pitch / 4);
    return a.size() == b.size() ? "" : "the sizes";
}

TEST_F(WholeFrame, TheGamesCopiesDrawTheBenchmarkFramesByteForByteAsSdlDoes) {
    ASSERT_TRUE(screen && font1 && font2 && font3);
    for (int f = 0; f < bench::frameCount; f++) {
        bench::Frame frame = (bench::Frame)f;
        std::vector<Uint8> game = drawn(frame, false);
        std::vector<Uint8> sdl = drawn(frame, true);
        EXPECT_EQ("", firstDifference(game, sdl, screen->pitch)) << bench::frameNames[f] << " frame";
        // Drawn again with the game's copies: the moment is rebuilt the same.
        EXPECT_EQ("", firstDifference(game, drawn(frame, false), screen->pitch))
            << bench::frameNames[f] << " frame, drawn a second time";
    }
}

} // namespace
