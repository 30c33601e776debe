// Broken font folders: a folder or file that is missing, a font.ini that holds
// no usable size, and files cut short. The loader returns null for what cannot
// make a font (nothing leaked: the sanitizer build checks that) and loads the rest.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "font/SDLFont.h"
#include "sprite/QuorSprite.h"
#include "support/CaseNames.h"
#include "support/DataFiles.h"
#include "support/Programs.h"
#include "support/Screen.h"
#include "support/TestEnv.h"

namespace {

struct BadIni {
    const char* what;
    const char* ini;
    FontFault fault;  // what the loader must say was wrong
    int size;         // the size it must name, for a size out of range
};

const BadIni badInis[] = {
    // what                  font.ini        fault                size
    {"empty", "", fontNoSize, 0},
    {"blank lines", "\n\n  \n", fontNoSize, 0},
    {"not a number", "size=256\n", fontNoSize, 0},
    {"letters", "abc\n", fontNoSize, 0},
    {"zero", "0\n", fontSizeOutOfRange, 0},
    {"negative", "-16\n", fontSizeOutOfRange, -16},
    {"one past the largest", "4097\n", fontSizeOutOfRange, 4097},
    {"a hundred thousand", "100000\n", fontSizeOutOfRange, 100000},
};

// GoogleTest prints a case by what it is, not as the struct's raw bytes.
void PrintTo(const BadIni& bad, std::ostream* os) { *os << bad.what; }

class BadIniTest : public ::testing::TestWithParam<BadIni> {};

TEST_P(BadIniTest, GivesNoFont) {
    const BadIni& bad = GetParam();
    std::string folder = testenv::makeTempDir() + "/font1";
    testenv::writeWorkingFont(folder);
    ASSERT_TRUE(testenv::writeFile(folder + "/font.ini", bad.ini));
    SDLFont* font = initFont(folder.c_str());
    EXPECT_EQ(NULL, font) << bad.what;
    freeFont(font);

    FontError why;
    font = initFont(folder.c_str(), 1, 1, 1, 1, &why);
    EXPECT_EQ(NULL, font) << bad.what;
    freeFont(font);
    EXPECT_EQ(bad.fault, why.fault) << bad.what;
    EXPECT_STREQ("font.ini", why.file) << bad.what;
    if (bad.fault == fontSizeOutOfRange) {
        EXPECT_EQ(bad.size, why.size) << bad.what;
    }
}

INSTANTIATE_TEST_SUITE_P(FontIni, BadIniTest, ::testing::ValuesIn(badInis),
                         testenv::NameByWhat());

TEST(BadFont, MissingFolderGivesNoFont) {
    std::string folder = testenv::makeTempDir() + "/nowhere";
    EXPECT_EQ(NULL, initFont(folder.c_str()));
}

// Font folders whose files are missing or are not files at all. A pipe in
// place of a file would block a loader that opened it for reading (the test
// would time out); a folder would be read as bytes past the end (solid blocks).
struct BadFontFile {
    const char* what;
    void (*spoil)(const std::string& folder);
    FontFault fault;
    const char* file;  // the file the fault must name; null for the folder itself
    const char* text;  // what describeFontError must say, after the folder name
};

void pipeFor(const std::string& path) {
    remove(path.c_str());
    mkfifo(path.c_str(), 0644);
}
void folderFor(const std::string& path) {
    remove(path.c_str());
    mkdir(path.c_str(), 0755);
}
void linkFor(const std::string& path, const std::string& target) {
    remove(path.c_str());
    if (symlink(target.c_str(), path.c_str()) != 0)
        perror("symlink");
}

const BadFontFile badFontFiles[] = {
    // what                     spoil the good folder                                  fault               file        text
    {"no folder", [](const std::string& f) { testenv::runProgram("/", "rm -rf " + testenv::quoted(f)); },
     fontFolderMissing, 0, "folder %s not found"},
    {"a file named as the folder",
     [](const std::string& f) {
         testenv::runProgram("/", "rm -rf " + testenv::quoted(f));
         testenv::writeFile(f, "16\n");
     },
     fontNotAFolder, 0, "%s is not a folder"},
    {"no font.ini", [](const std::string& f) { remove((f + "/font.ini").c_str()); },
     fontFileMissing, "font.ini", "%s/font.ini not found"},
    {"no font.raw", [](const std::string& f) { remove((f + "/font.raw").c_str()); },
     fontFileMissing, "font.raw", "%s/font.raw not found"},
    {"font.ini a pipe", [](const std::string& f) { pipeFor(f + "/font.ini"); },
     fontNotRegularFile, "font.ini", "%s/font.ini is not a regular file"},
    {"font.raw a pipe", [](const std::string& f) { pipeFor(f + "/font.raw"); },
     fontNotRegularFile, "font.raw", "%s/font.raw is not a regular file"},
    {"font.ini a folder", [](const std::string& f) { folderFor(f + "/font.ini"); },
     fontNotRegularFile, "font.ini", "%s/font.ini is not a regular file"},
    {"font.raw a folder", [](const std::string& f) { folderFor(f + "/font.raw"); },
     fontNotRegularFile, "font.raw", "%s/font.raw is not a regular file"},
    {"font.raw a device", [](const std::string& f) { linkFor(f + "/font.raw", "/dev/zero"); },
     fontNotRegularFile, "font.raw", "%s/font.raw is not a regular file"},
    {"font.raw a link to itself", [](const std::string& f) { linkFor(f + "/font.raw", "font.raw"); },
     fontUnreadable, "font.raw", "%s/font.raw unreadable: Too many levels of symbolic links"},
};

// GoogleTest prints a case by what it is, not as the struct's raw bytes.
void PrintTo(const BadFontFile& bad, std::ostream* os) { *os << bad.what; }

class BadFontFileTest : public ::testing::TestWithParam<BadFontFile> {};

TEST_P(BadFontFileTest, GivesNoFontAndSaysWhichFileAndWhy) {
    const BadFontFile& bad = GetParam();
    std::string folder = testenv::makeTempDir() + "/font1";
    testenv::writeWorkingFont(folder);
    bad.spoil(folder);

    FontError why;
    SDLFont* font = initFont(folder.c_str(), 1, 1, 1, 1, &why);
    EXPECT_EQ(NULL, font) << bad.what;
    freeFont(font);
    EXPECT_EQ(bad.fault, why.fault) << bad.what;
    if (bad.file) {
        EXPECT_STREQ(bad.file, why.file) << bad.what;
    } else {
        EXPECT_EQ(NULL, why.file) << bad.what;
    }

    char expected[1024], text[1024];
    snprintf(expected, sizeof(expected), bad.text, folder.c_str());
    describeFontError(why, folder.c_str(), text, sizeof(text));
    EXPECT_STREQ(expected, text) << bad.what;
}

INSTANTIATE_TEST_SUITE_P(FontFiles, BadFontFileTest, ::testing::ValuesIn(badFontFiles),
                         testenv::NameByWhat());

// A font.dat that cannot be opened or read is a missing one: the font loads
// and every code gets the plain advance. Something other than a regular file
// in its place is never read (a pipe would give 255 for every code, a read
// that waited on it would time out). None of them refuses the font, so the
// game starts.
struct UnusableDat {
    const char* what;
    void (*spoil)(const std::string& dat);
};

const UnusableDat unusableDats[] = {
    // what                spoil font.dat
    {"a pipe", [](const std::string& dat) { pipeFor(dat); }},
    {"a folder", [](const std::string& dat) { folderFor(dat); }},
    {"a device", [](const std::string& dat) { linkFor(dat, "/dev/zero"); }},
    {"a link to itself", [](const std::string& dat) { linkFor(dat, "font.dat"); }},
    // A regular file whose read fails (EIO) whoever reads it, root included.
    {"a read error", [](const std::string& dat) { linkFor(dat, "/proc/self/mem"); }},
    {"mode 000", [](const std::string& dat) { chmod(dat.c_str(), 0); }},
};

void PrintTo(const UnusableDat& bad, std::ostream* os) { *os << bad.what; }

class UnusableDatTest : public ::testing::TestWithParam<UnusableDat> {};

TEST_P(UnusableDatTest, GivesTheFontWithThePlainAdvance) {
    const UnusableDat& bad = GetParam();
    if (std::string(bad.what) == "mode 000" && geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 000";
    std::string folder = testenv::makeTempDir() + "/font1";
    testenv::writeWorkingFont(folder);
    bad.spoil(folder + "/font.dat");
    FontError why;
    SDLFont* font = initFont(folder.c_str(), 1, 1, 1, 1, &why);
    ASSERT_NE((SDLFont*)NULL, font) << bad.what;
    EXPECT_EQ(fontLoaded, why.fault) << bad.what;
    for (int k = 0; k < 256; k++)
        ASSERT_EQ(missingWidthsAdvance, font->charWidths[k]) << bad.what << ", code " << k;
    EXPECT_EQ(16, font->imageSize) << bad.what;
    freeFont(font);
}

INSTANTIATE_TEST_SUITE_P(FontDat, UnusableDatTest, ::testing::ValuesIn(unusableDats),
                         testenv::NameByWhat());

// Files reached through symbolic links are still files: such a folder loads.
TEST(BadFont, LinksToRegularFilesLoad) {
    std::string dir = testenv::makeTempDir();
    testenv::writeWorkingFont(dir + "/real");
    ASSERT_EQ(0, mkdir((dir + "/font1").c_str(), 0755));
    for (const char* file : {"font.ini", "font.raw", "font.dat"})
        ASSERT_EQ(0, symlink((dir + "/real/" + file).c_str(), (dir + "/font1/" + file).c_str()));
    FontError why;
    SDLFont* font = initFont((dir + "/font1").c_str(), 1, 1, 1, 1, &why);
    ASSERT_NE((SDLFont*)NULL, font);
    EXPECT_EQ(fontLoaded, why.fault);
    EXPECT_EQ(6, font->charWidths[(unsigned char)'a']);
    freeFont(font);
}

// The size text names both bounds; a text too long for its buffer is cut, not overrun.
TEST(BadFont, DescriptionOfASizeAndACutDescription) {
    FontError why = {fontSizeOutOfRange, "font.ini", 0, 0};
    char text[64];
    describeFontError(why, "font1", text, sizeof(text));
    EXPECT_STREQ("font1/font.ini: size 0 outside 1..4096", text);
    char small[12];
    memset(small, 'x', sizeof(small));
    describeFontError(why, "font1", small, 8);
    EXPECT_STREQ("font1/f", small);
    EXPECT_EQ('x', small[8]);
}

TEST(BadFont, MissingRawGivesNoFont) {
    std::string folder = testenv::makeTempDir() + "/font1";
    testenv::writeWorkingFont(folder);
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
    testenv::writeWorkingFont(deep);
    ASSERT_EQ("16\n", testenv::readFile(deep + "/font.ini"));
    EXPECT_EQ(NULL, initFont(deep.c_str()));
}

// The largest size accepted still loads; an empty font.raw makes every pixel covered.
TEST(BadFont, LargestSizeWithEmptyRawLoadsFullyCovered) {
    std::string folder = testenv::makeTempDir() + "/font1";
    testenv::writeWorkingFont(folder);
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
    testenv::writeWorkingFont(folder);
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
    testenv::writeWorkingFont(folder);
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
    testenv::writeWorkingFont(folder);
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
    SDL_Surface* before = testenv::copyOf(screen);
    drawString(screen, NULL, 10, 10, "Score: %d", 5);
    EXPECT_EQ(0, testenv::differingRows(before, screen));
    SDL_FreeSurface(before);
    EXPECT_EQ(0, stringWidth(NULL, "Score: %d", 5));
}

// A tiny picture (cells of 0 pixels) loads and draws empty strips without harm.
TEST(BadFont, PictureSmallerThanTheGridDrawsNothingVisible) {
    std::string folder = testenv::makeTempDir() + "/font1";
    testenv::writeWorkingFont(folder);
    ASSERT_TRUE(testenv::writeFile(folder + "/font.ini", "3"));
    SDLFont* font = initFont(folder.c_str());
    ASSERT_NE((SDLFont*)NULL, font);
    EXPECT_EQ(0, font->cellSize);
    SDL_Surface* before = testenv::copyOf(screen);
    drawString(screen, font, 10, 10, "%s", "Level 1");
    EXPECT_EQ(0, testenv::differingRows(before, screen));
    SDL_FreeSurface(before);
    freeFont(font);
}

} // namespace
