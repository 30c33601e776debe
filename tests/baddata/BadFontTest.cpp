// Broken font folders: a folder or file that is missing, a font.ini that holds
// no usable size, and files cut short. The loader returns null for what cannot
// make a font (nothing leaked: the sanitizer build checks that) and loads the rest.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>

#include "BadData.h"
#include "font/SDLFont.h"
#include "sprite/QuorSprite.h"
#include "support/TestEnv.h"

namespace {

struct BadIni {
    const char* what;
    const char* ini;
};

const BadIni badInis[] = {
    // what            font.ini
    {"empty", ""},
    {"blank lines", "\n\n  \n"},
    {"not a number", "size=256\n"},
    {"letters", "abc\n"},
    {"zero", "0\n"},
    {"negative", "-16\n"},
    {"one past the largest", "4097\n"},
    {"a hundred thousand", "100000\n"},
};

// GoogleTest prints a case by what it is, not as the struct's raw bytes.
void PrintTo(const BadIni& bad, std::ostream* os) { *os << bad.what; }

class BadIniTest : public ::testing::TestWithParam<BadIni> {};

TEST_P(BadIniTest, GivesNoFont) {
    std::string folder = testenv::makeTempDir() + "/font1";
    baddata::writeGoodFont(folder);
    ASSERT_TRUE(testenv::writeFile(folder + "/font.ini", GetParam().ini));
    SDLFont* font = initFont(folder.c_str());
    EXPECT_EQ(NULL, font) << GetParam().what;
    freeFont(font);
}

INSTANTIATE_TEST_SUITE_P(FontIni, BadIniTest, ::testing::ValuesIn(badInis),
                         [](const ::testing::TestParamInfo<BadIni>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; c++)
                                 name += isalnum((unsigned char)*c) ? *c : '_';
                             return name;
                         });

TEST(BadFont, MissingFolderGivesNoFont) {
    std::string folder = testenv::makeTempDir() + "/nowhere";
    EXPECT_EQ(NULL, initFont(folder.c_str()));
}

TEST(BadFont, MissingRawGivesNoFont) {
    std::string folder = testenv::makeTempDir() + "/font1";
    baddata::writeGoodFont(folder);
    ASSERT_EQ(0, remove((folder + "/font.raw").c_str()));
    EXPECT_EQ(NULL, initFont(folder.c_str()));
}

// A good font whose path does not fit the loader's path buffer is refused
// rather than opened under a cut name.
TEST(BadFont, FolderNameLongerThanThePathBufferGivesNoFont) {
    std::string deep = testenv::makeTempDir();
    for (int i = 0; i < 3; i++) {
        deep += "/" + std::string(200, (char)('f' + i));
        ASSERT_EQ(0, mkdir(deep.c_str(), 0755));
    }
    baddata::writeGoodFont(deep);
    ASSERT_EQ("16\n", baddata::readFile(deep + "/font.ini"));
    EXPECT_EQ(NULL, initFont(deep.c_str()));
}

// The largest size accepted still loads; an empty font.raw makes every pixel covered.
TEST(BadFont, LargestSizeWithEmptyRawLoadsFullyCovered) {
    std::string folder = testenv::makeTempDir() + "/font1";
    baddata::writeGoodFont(folder);
    ASSERT_TRUE(testenv::writeFile(folder + "/font.ini", "4096"));
    ASSERT_TRUE(testenv::writeFile(folder + "/font.raw", ""));
    SDLFont* font = initFont(folder.c_str());
    ASSERT_NE((SDLFont*)NULL, font);
    EXPECT_EQ(4096, font->imageSize);
    EXPECT_EQ(256, font->cellSize);
    size_t last = ((size_t)4096 * 4096 - 1) * 4;
    EXPECT_EQ(255, font->pixels[3]);
    EXPECT_EQ(255, font->pixels[last + 3]);
    freeFont(font);
}

TEST(BadFont, ShortRawCoversTheMissingPixels) {
    std::string folder = testenv::makeTempDir() + "/font1";
    baddata::writeGoodFont(folder);
    ASSERT_TRUE(testenv::writeFile(folder + "/font.raw", std::string(100, '\0')));
    SDLFont* font = initFont(folder.c_str());
    ASSERT_NE((SDLFont*)NULL, font);
    EXPECT_EQ(0, font->pixels[99 * 4 + 3]);
    EXPECT_EQ(255, font->pixels[100 * 4 + 3]);
    EXPECT_EQ(255, font->pixels[255 * 4 + 3]);
    freeFont(font);
}

TEST(BadFont, MissingDatGivesEveryCodeThePlainAdvance) {
    std::string folder = testenv::makeTempDir() + "/font1";
    baddata::writeGoodFont(folder);
    ASSERT_EQ(0, remove((folder + "/font.dat").c_str()));
    SDLFont* font = initFont(folder.c_str());
    ASSERT_NE((SDLFont*)NULL, font);
    for (int k = 0; k < 256; k++)
        ASSERT_EQ(missingWidthsAdvance, font->charWidths[k]) << "code " << k;
    EXPECT_EQ(3 * missingWidthsAdvance, stringWidth(font, "abc"));
    freeFont(font);
}

TEST(BadFont, ShortDatGivesTheRestTheWidestAdvance) {
    std::string folder = testenv::makeTempDir() + "/font1";
    baddata::writeGoodFont(folder);
    ASSERT_TRUE(testenv::writeFile(folder + "/font.dat", std::string(10, '\4')));
    SDLFont* font = initFont(folder.c_str());
    ASSERT_NE((SDLFont*)NULL, font);
    EXPECT_EQ(4, font->charWidths[9]);
    EXPECT_EQ(255, font->charWidths[10]);
    EXPECT_EQ(255, font->charWidths[255]);
    // Text with the widest glyphs still draws: strips of 257 pixels, clipped by SDL.
    drawString(screen, font, 700, 590, "%s", "Score: 12345");
    EXPECT_EQ(12 * 255, stringWidth(font, "%s", "Score: 12345"));
    freeFont(font);
}

TEST(BadFont, DrawingWithNoFontDoesNothing) {
    std::string before = baddata::pixelsOf(screen);
    drawString(screen, NULL, 10, 10, "Score: %d", 5);
    EXPECT_TRUE(before == baddata::pixelsOf(screen));
    EXPECT_EQ(0, stringWidth(NULL, "Score: %d", 5));
}

// A tiny picture (cells of 0 pixels) loads and draws empty strips without harm.
TEST(BadFont, PictureSmallerThanTheGridDrawsNothingVisible) {
    std::string folder = testenv::makeTempDir() + "/font1";
    baddata::writeGoodFont(folder);
    ASSERT_TRUE(testenv::writeFile(folder + "/font.ini", "3"));
    SDLFont* font = initFont(folder.c_str());
    ASSERT_NE((SDLFont*)NULL, font);
    EXPECT_EQ(0, font->cellSize);
    std::string before = baddata::pixelsOf(screen);
    drawString(screen, font, 10, 10, "%s", "Level 1");
    EXPECT_TRUE(before == baddata::pixelsOf(screen));
    freeFont(font);
}

} // namespace
