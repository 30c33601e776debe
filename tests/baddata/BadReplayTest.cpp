// Broken replay scripts: drevak-replay refuses a script with a malformed line
// before the game starts (nothing run, nothing dumped), names the line on one
// line of stderr and exits with status 2. And a data folder without Graphics/
// plays on: the replay tool runs a game in it with no pictures at all.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "BadData.h"
#include "support/TestEnv.h"

#ifdef DREVAK_REPLAY_BIN

namespace {

struct ReplayResult {
    int status;
    std::string out;
    std::string err;
};

// Runs drevak-replay on script text, with dir as the working directory.
ReplayResult runReplay(const std::string& dir, const std::string& script) {
    std::string scratch = testenv::makeTempDir();
    EXPECT_TRUE(testenv::writeFile(scratch + "/script.txt", script));
    ReplayResult r;
    r.status = baddata::runCommand("cd '" + dir + "' && SDL_VIDEODRIVER=dummy '" DREVAK_REPLAY_BIN
                                   "' '" + scratch + "/script.txt' >'" + scratch + "/out.txt' 2>'" +
                                   scratch + "/err.txt' </dev/null");
    r.out = baddata::readFile(scratch + "/out.txt");
    r.err = baddata::readFile(scratch + "/err.txt");
    return r;
}

int countLines(const std::string& s) {
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

struct BadScript {
    const char* what;
    std::string script;
    int line;  // the line the message must name
};

// Good lines first, with a dump, so that a run that started would print something.
const std::string goodStart = "# a comment\nat 100 dump\n\nat 200 press SPACE\n";

const BadScript badScripts[] = {
    // what                     script                                            line named
    {"time not a number", "at abc press SPACE\n", 1},
    {"negative time", "at -5 press SPACE\n", 1},
    {"time above 32 bits", "at 4294967296 quit\n", 1},
    {"no at", "press SPACE at 100\n", 1},
    {"no action", "at 100\n", 1},
    {"unknown action", goodStart + "at 300 jump\n", 5},
    {"unknown key", goodStart + "at 300 press SPACEBAR\n", 5},
    {"lower-case key", "at 300 press space\n", 1},
    {"press without a key", "at 300 press\n", 1},
    {"two keys", "at 300 release LEFT RIGHT\n", 1},
    {"words after quit", goodStart + "at 300 quit now\n", 5},
    {"shot without a file", "at 300 shot\n", 1},
    {"shot name too long", "at 300 shot " + std::string(5000, 'a') + ".bmp\n", 1},
    {"binary garbage", goodStart + std::string("\x01\xff\xfe at \x7f\n", 8), 5},
    {"a megabyte on one line", std::string(1 << 20, 'x') + "\n", 1},
    {"bad line after many good ones", [] {
         std::string s;
         for (int i = 0; i < 1000; i++)
             s += "at " + std::to_string(i * 10) + " press LEFT\n";
         return s + "at 99999 presss LEFT\n";
     }(), 1001},
};

// GoogleTest prints a case by what it is, not as the struct's raw bytes.
void PrintTo(const BadScript& bad, std::ostream* os) { *os << bad.what; }

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, RefusedBeforeTheGameStartsWithTheLineNamed) {
    const BadScript& bad = GetParam();
    ReplayResult r = runReplay(testenv::dataDir(), bad.script);
    EXPECT_EQ(2, r.status) << bad.what << ": " << r.err;
    EXPECT_EQ("", r.out) << bad.what << ": the game ran";
    EXPECT_EQ(1, countLines(r.err)) << r.err;
    std::string named = "line " + std::to_string(bad.line) + ":";
    EXPECT_NE(std::string::npos, r.err.find(named)) << bad.what << ": " << r.err;
}

INSTANTIATE_TEST_SUITE_P(ReplayScripts, BadScriptTest, ::testing::ValuesIn(badScripts),
                         [](const ::testing::TestParamInfo<BadScript>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; c++)
                                 name += isalnum((unsigned char)*c) ? *c : '_';
                             return name;
                         });

TEST(BadReplay, MissingScriptFileIsRefused) {
    std::string dir = testenv::makeTempDir();
    int status = baddata::runCommand("cd '" + dir + "' && SDL_VIDEODRIVER=dummy '" DREVAK_REPLAY_BIN
                                     "' '" + dir + "/none.txt' >/dev/null 2>'" + dir + "/err.txt'");
    EXPECT_EQ(2, status);
    EXPECT_EQ(1, countLines(baddata::readFile(dir + "/err.txt")));
}

// The value of "key": in a dump line, as text up to the next comma or brace.
std::string field(const std::string& json, const std::string& key) {
    size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos)
        return "";
    at += key.size() + 3;
    size_t end = json.find_first_of(",}", at);
    return json.substr(at, end - at);
}

// Fonts but no Graphics/: a game starts, the ship moves and fires, the pause
// screen comes and goes, the title returns, and the program ends on quit.
TEST(BadReplay, DataFolderWithoutGraphicsPlaysOn) {
    std::string dir = testenv::makeTempDir();
    baddata::writeGoodFont(dir + "/font1");
    baddata::writeGoodFont(dir + "/font2");
    const char* script =
        "at 500 press SPACE\nat 600 release SPACE\n"
        "at 2000 press LEFT\nat 4000 release LEFT\n"
        "at 4500 press SPACE\nat 4600 release SPACE\nat 5000 press CAPSLOCK\nat 6000 release CAPSLOCK\n"
        "at 19000 dump\n"
        "at 20000 press P\nat 20100 release P\nat 21000 dump\n"
        "at 22000 press ESCAPE\nat 22100 release ESCAPE\nat 23000 dump\n"
        "at 24000 quit\n";
    ReplayResult r = runReplay(dir, script);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    ASSERT_EQ(3, countLines(r.out)) << r.out;
    std::string playing = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ("\"game\"", field(playing, "screen"));
    std::string player = playing.substr(playing.find("\"player\":{"));
    // Two seconds of Left: 20 steps of 12 pixels from 350.
    EXPECT_EQ("110", field(player, "x")) << player;
    std::string rest = r.out.substr(r.out.find('\n') + 1);
    EXPECT_EQ("\"pause\"", field(rest, "screen"));
    EXPECT_EQ("\"title\"", field(rest.substr(rest.find('\n') + 1), "screen"));
}

} // namespace

#endif
