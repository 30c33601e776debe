// Sprites: numbered pictures, the colour key, the animation clock, clipping and
// missing pictures.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "platform/Scripted.h"
#include "sprite/QuorSprite.h"
#include "support/DataFiles.h"
#include "support/Screen.h"
#include "support/TestEnv.h"

namespace {

// Writes a w by h 32-bit BMP of one colour; a magenta square in its top-left
// quarter when `keyed` is set.
void writePicture(const std::string& path, int w, int h, Uint32 rgb, bool keyed = false) {
    SDL_Surface* s = testenv::solidPicture(w, h, rgb);
    if (keyed) {
        SDL_Rect r = {0, 0, (Uint16)(w / 2), (Uint16)(h / 2)};
        SDL_FillRect(s, &r, 0xFF00FF);
    }
    ASSERT_TRUE(testenv::writeFileMakingFolders(path, testenv::bmpBytes(s)));
    SDL_FreeSurface(s);
}

Uint32 pixelAt(SDL_Surface* s, int x, int y) { return testenv::rgbAt(s, x, y); }

// The pixels of an 800 by 600 canvas that are not black.
int litPixels(SDL_Surface* canvas) {
    int lit = 0;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            lit += pixelAt(canvas, x, y) != 0;
    return lit;
}

// The private black screen, a fresh folder for the pictures and a sprite.
class SpriteTest : public testenv::PrivateScreenTest {
protected:
    std::string dir;
    QuorSprite s;

    void SetUp() override {
        testenv::PrivateScreenTest::SetUp();
        dir = testenv::makeTempDir();
        memset(&s, 0, sizeof(s));
    }
    // Frames of distinct colours: frame i is colour 0x10 * (i + 1) in red.
    void loadFrames(int count, int delay) {
        for (int i = 0; i < count; i++)
            writePicture(dir + "/anim" + std::to_string(i + 1) + ".bmp", 4, 4, (0x10 * (i + 1)) << 16);
        stem = dir + "/anim";
        s.init();
        s.setDelay(delay);
        s.setSource(stem.c_str(), count);
    }
    // Which frame a draw at the clock `t` shows, read back from the screen.
    int drawnFrame(Uint32 t) {
        scripted::now = t;
        draw(s, 10, 10);
        return (int)(pixelAt(canvas, 10, 10) >> 16) / 0x10 - 1;
    }
    std::string stem;
};

TEST_F(SpriteTest, InitSetsDelayClockAndFrameButKeepsPictures) {
    writePicture(dir + "/one.bmp", 4, 4, 0x00FF00);
    std::string name = dir + "/one.bmp";
    s.setSource(name.c_str(), 1);
    SDL_Surface* picture = s.frames[0];
    s.x = 5;
    s.y = 6;
    scripted::now = 1234;
    s.init();
    EXPECT_EQ(300, s.delay);
    EXPECT_EQ(0, s.frameCount);
    EXPECT_EQ(1234u, s.lastTick);
    EXPECT_EQ(0, s.curFrame);
    EXPECT_EQ(picture, s.frames[0]);
    EXPECT_EQ(5, s.x);
    EXPECT_EQ(6, s.y);
}

TEST_F(SpriteTest, SeveralFramesAreReadFromNumberedFiles) {
    loadFrames(3, 300);
    EXPECT_EQ(3, s.frameCount);
    EXPECT_EQ(-1, s.curFrame);
    EXPECT_EQ(stem.c_str(), s.source);
    EXPECT_EQ(stem + "3.bmp", std::string(s.fileName));
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(nullptr, s.frames[i]) << "frame " << i;
        EXPECT_EQ((Uint32)(0x10 * (i + 1)) << 16,
                  pixelAt(s.frames[i], 0, 0)) << "frame " << i;
    }
    EXPECT_EQ(nullptr, s.frames[3]);
}

TEST_F(SpriteTest, OnePictureIsReadByItsExactNameAlsoForCountZero) {
    writePicture(dir + "/still.bmp", 4, 4, 0x0000FF);
    std::string name = dir + "/still.bmp";
    for (int count : {0, 1}) {
        memset(&s, 0, sizeof(s));
        s.init();
        s.setSource(name.c_str(), count);
        EXPECT_EQ(count, s.frameCount);
        ASSERT_NE(nullptr, s.frames[0]);
        EXPECT_EQ(nullptr, s.frames[1]);
        for (Uint32 t = 0; t < 2000; t += 350)
            EXPECT_EQ(0x0000FFu, (scripted::now = t, draw(s, 0, 0), pixelAt(canvas, 0, 0)));
    }
}

TEST_F(SpriteTest, AFrameCountAboveTenIsHeldToTheTenSlots) {
    loadFrames(10, 0);
    s.setSource(stem.c_str(), 12);
    EXPECT_EQ(10, s.frameCount);
    EXPECT_EQ(stem + "10.bmp", std::string(s.fileName));
}

TEST_F(SpriteTest, MagentaIsTransparent) {
    writePicture(dir + "/keyed.bmp", 8, 8, 0x00FF00, true);
    std::string name = dir + "/keyed.bmp";
    s.init();
    s.setSource(name.c_str(), 1);
    SDL_FillRect(canvas, NULL, 0x123456);
    draw(s, 100, 100);
    EXPECT_EQ(0x123456u, pixelAt(canvas, 101, 101));  // magenta quarter
    EXPECT_EQ(0x00FF00u, pixelAt(canvas, 106, 106));
}

TEST_F(SpriteTest, TwoFramesChangeOnlyWhenStrictlyMoreThanTheDelayHasPassed) {
    loadFrames(2, 300);
    // The clock starts at the first draw, not at loading.
    struct Case { Uint32 t; int frame; };
    const Case cases[] = {{1000, 0}, {1300, 0}, {1301, 1}, {1600, 1}, {1601, 0}, {1902, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.frame, drawnFrame(c.t)) << "at " << c.t;
}

TEST_F(SpriteTest, AfterAGapTheAnimationCatchesUpOneFramePerDraw) {
    loadFrames(4, 100);
    EXPECT_EQ(0, drawnFrame(0));
    // One second later: lastTick walks 0, 100, ... 900 one step per draw.
    int expected = 0;
    for (int i = 0; i < 9; i++) {
        expected = (expected + 1) % 4;
        EXPECT_EQ(expected, drawnFrame(1000)) << "draw " << i;
    }
    EXPECT_EQ(expected, drawnFrame(1000));  // caught up: within one delay
    EXPECT_EQ(900u, s.lastTick);
    EXPECT_EQ((expected + 1) % 4, drawnFrame(1001));
}

TEST_F(SpriteTest, TheAnimationKeepsItsPaceAcrossTheClockWrap) {
    loadFrames(2, 300);
    struct Case { Uint32 t; int frame; };
    const Case cases[] = {{0xFFFFFF00u, 0}, {0xFFFFFF64u, 0}, {0x10u, 0},
                          {0x2Cu, 0}, {0x2Du, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.frame, drawnFrame(c.t)) << "at " << c.t;
}

TEST_F(SpriteTest, ZeroDelayAdvancesAtEveryDrawAfterTheFirstMillisecond) {
    loadFrames(2, 0);
    EXPECT_EQ(0, drawnFrame(5));
    EXPECT_EQ(0, drawnFrame(5));
    EXPECT_EQ(1, drawnFrame(6));
    EXPECT_EQ(0, drawnFrame(6));
    EXPECT_EQ(1, drawnFrame(6));
    EXPECT_EQ(5u, s.lastTick);
}

TEST_F(SpriteTest, SetSourceRestartsAtFrameZeroWithTheClockAtTheNextDraw) {
    loadFrames(2, 300);
    drawnFrame(0);
    EXPECT_EQ(1, drawnFrame(301));
    s.setSource(stem.c_str(), 2);
    EXPECT_EQ(-1, s.curFrame);
    EXPECT_EQ(0, drawnFrame(5000));
    EXPECT_EQ(5000u, s.lastTick);
    EXPECT_EQ(0, drawnFrame(5300));
    EXPECT_EQ(1, drawnFrame(5301));
}

TEST_F(SpriteTest, ParkedPositionsDrawNothingAndEdgesClip) {
    writePicture(dir + "/block.bmp", 50, 50, 0xFFFFFF);
    std::string name = dir + "/block.bmp";
    s.init();
    s.setSource(name.c_str(), 1);
    // Positions that owners park sprites at, including ones that only fit in
    // 16 bits after wrapping.
    const int parked[][2] = {{-666, -666}, {1000000, 1000000}, {10000000, 10000000},
                             {1410065407, 99999999}, {4000, 4000}, {9999999, 300}};
    for (const auto& p : parked)
        draw(s, p[0], p[1]);
    EXPECT_EQ(0, litPixels(canvas));

    draw(s, 780, 590);  // 20 by 10 pixels of it stay on screen
    EXPECT_EQ(20 * 10, litPixels(canvas));
}

// Positions pass through SDL's 16-bit rectangles: one that only fits after
// wrapping (a bullet that flew on above the screen for minutes) draws nothing,
// while the same place on screen still draws.
TEST_F(SpriteTest, FarOffPositionsNeverWrapBackIntoView) {
    writePicture(dir + "/block.bmp", 10, 10, 0xFFFFFF);
    std::string name = dir + "/block.bmp";
    s.init();
    s.setSource(name.c_str(), 1);
    const int wrapping[][2] = {{100, 466 - 65536}, {100, 300 + 65536}, {100 + 65536, 300},
                               {100 - 65536, 300}, {100 + 65536 * 300, 300 - 65536 * 40}};
    for (const auto& p : wrapping)
        draw(s, p[0], p[1]);
    EXPECT_EQ(0, litPixels(canvas));

    draw(s, 100, 466);
    EXPECT_EQ(0xFFFFFFu, pixelAt(canvas, 100, 466));
    EXPECT_EQ(0xFFFFFFu, pixelAt(canvas, 109, 475));
}

TEST_F(SpriteTest, AFileIsReadOnceAndItsPictureSharedByEverySpriteShowingIt) {
    loadFrames(2, 100);
    QuorSprite other;
    memset(&other, 0, sizeof(other));
    other.init();
    other.setSource(stem.c_str(), 2);
    EXPECT_EQ(s.frames[0], other.frames[0]);
    EXPECT_EQ(s.frames[1], other.frames[1]);
    // Loading again, as a craft does at every spawn, reads no new copy even
    // when the file has changed on disk meanwhile.
    SDL_Surface* first = s.frames[0];
    writePicture(stem + "1.bmp", 4, 4, 0x00FF00);
    s.setSource(stem.c_str(), 2);
    EXPECT_EQ(first, s.frames[0]);
    // A missing file is looked for again: once it exists it loads.
    std::string late = dir + "/late.bmp";
    other.setSource(late.c_str(), 1);
    EXPECT_EQ(nullptr, other.frames[0]);
    writePicture(late, 4, 4, 0x0000FF);
    other.setSource(late.c_str(), 1);
    EXPECT_NE(nullptr, other.frames[0]);
}

TEST_F(SpriteTest, AMissingPictureLoadsNothingAndDrawsNothing) {
    std::string name = dir + "/nothing-here.bmp";
    std::string garbage = dir + "/garbage.bmp";
    ASSERT_TRUE(testenv::writeFile(garbage, "BM this is not a picture"));
    for (const std::string& file : {name, garbage}) {
        s.init();
        s.setSource(file.c_str(), 1);
        EXPECT_EQ(nullptr, s.frames[0]);
        draw(s, 0, 0);
        EXPECT_EQ(0u, pixelAt(canvas, 0, 0));
    }
    // A sprite that was never loaded at all.
    QuorSprite empty;
    memset(&empty, 0, sizeof(empty));
    draw(empty, 0, 0);
    EXPECT_EQ(0u, pixelAt(canvas, 0, 0));
}

} // namespace
