// End-to-end: the game's pace as a player meets it. A pause pauses, a press
// between two steps counts, Ctrl+H flips hard mode once a press.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Replay.h"

namespace {

// The y of enemy slot 0 at the first dump at or after ms.
long long craftYAt(const ReplayRun& run, long long ms) {
    return jsonInt(jsonEnemy(dumpAt(run, ms), 0), "y");
}

// The first level's first Banisher (5 pixels a step) is on the screen from
// 16 s; a pause of 20 s at 18 s. After Space the game goes on at its pace: in
// its first second it moves as far as in the second before the pause.
TEST(Pace, AfterATwentySecondPauseTheGameGoesOnAtItsPace) {
    ReplayRun run = runReplayFile("pause-resume.txt");
    ASSERT_EQ(0, run.exitStatus) << run.errors;
    EXPECT_EQ("pause", jsonText(dumpAt(run, 28000), "screen"));
    ASSERT_EQ(6, jsonInt(jsonEnemy(dumpAt(run, 17000), 0), "craft"));
    EXPECT_EQ(50, craftYAt(run, 18000) - craftYAt(run, 17000));
    std::string resumed = dumpAt(run, 38100);
    ASSERT_EQ("game", jsonText(resumed, "screen"));
    long long at = jsonInt(resumed, "t");
    EXPECT_EQ(50, craftYAt(run, at + 1000) - craftYAt(run, at));
    EXPECT_EQ(50, craftYAt(run, at + 2000) - craftYAt(run, at + 1000));
    // Where it stopped: the pause moved nothing.
    EXPECT_EQ(craftYAt(run, 28000), craftYAt(run, 38000));
}

// Steps come every 100 ms at about x09 ms of the clock here (the game begins
// on the title's pass at 1008 ms): the taps below fall between two steps.
TEST(Pace, KeysTappedBetweenTwoStepsCountOnce) {
    ReplayRun run = runReplayText(
        "# A Space of 1 ms on the title: shorter than a pass, it still starts a game.\n"
        "at 1000 press SPACE\n"
        "at 1001 release SPACE\n"
        "at 1500 dump\n"
        "# A heavy shot from a 30 ms tap of Left Ctrl.\n"
        "at 2130 press LCTRL\n"
        "at 2160 release LCTRL\n"
        "at 2500 dump\n"
        "# A 30 ms tap of P pauses; one of Space resumes.\n"
        "at 3130 press P\n"
        "at 3160 release P\n"
        "at 3500 dump\n"
        "at 4000 press SPACE\n"
        "at 4030 release SPACE\n"
        "at 4500 dump\n");
    ASSERT_EQ(0, run.exitStatus) << run.errors;
    ASSERT_EQ(4u, run.dumps.size());
    std::string game = dumpAt(run, 1500);
    EXPECT_EQ("game", jsonText(game, "screen"));
    EXPECT_EQ(3, jsonInt(jsonObject(game, "player"), "heavyAmmo"));
    EXPECT_EQ(2, jsonInt(jsonObject(dumpAt(run, 2500), "player"), "heavyAmmo"));
    EXPECT_EQ("pause", jsonText(dumpAt(run, 3500), "screen"));
    std::string resumed = dumpAt(run, 4500);
    EXPECT_EQ("game", jsonText(resumed, "screen"));
    EXPECT_EQ(2, jsonInt(jsonObject(resumed, "player"), "heavyAmmo"));
}

// The clock stops for 30 s in a game (a suspended machine): the missed steps
// are dropped, not run back to back at the display's pace (16 ms apart); the
// game goes on from the clock, a step every 100 ms.
TEST(Pace, AfterAThirtySecondStallTheGameGoesOnWithoutRacing) {
    std::string script = "at 1000 press SPACE\nat 1100 release SPACE\nat 5000 stall 30000\n";
    for (int t = 4000; t <= 5000; t += 20)
        script += "at " + std::to_string(t) + " dump\n";
    for (int t = 35000; t <= 37000; t += 20)
        script += "at " + std::to_string(t) + " dump\n";
    ReplayRun run = runReplayText(script);
    ASSERT_EQ(0, run.exitStatus) << run.errors;
    // Every step flips once: the distinct times of the dumps are the steps'.
    std::vector<long long> after;
    for (const std::string& d : run.dumps) {
        long long t = jsonInt(d, "t");
        if (t >= 35000 && (after.empty() || after.back() != t))
            after.push_back(t);
    }
    ASSERT_GE(after.size(), 15u);
    EXPECT_LT(after.front(), 35050) << "the first step after the stall is late";
    int backToBack = 0;
    for (size_t i = 1; i < after.size(); i++) {
        long long gap = after[i] - after[i - 1];
        if (gap < 50)
            backToBack++;
        else
            EXPECT_NEAR(100, gap, 16) << "at " << after[i];
    }
    EXPECT_LE(backToBack, 10);
    EXPECT_EQ("game", jsonText(run.dumps.back(), "screen"));
}

// The game steps of a run (one dump each, the first of equal times) in its first game.
std::vector<std::string> gameSteps(const ReplayRun& run) {
    std::vector<std::string> steps;
    for (const std::string& d : run.dumps)
        if (jsonText(d, "screen") == "game" &&
            (steps.empty() || jsonInt(steps.back(), "t") != jsonInt(d, "t")))
            steps.push_back(d);
    return steps;
}

// A dump without its "t", the machine's clock at the step: what is left is the
// world's state with the game's own clock values (startTime, deathTime).
std::string withoutTime(const std::string& dump) {
    size_t at = dump.find("\"t\":");
    size_t comma = dump.find(',', at);
    if (at == std::string::npos || comma == std::string::npos)
        return dump;
    return dump.substr(0, at) + dump.substr(comma + 1);
}

// Dump lines every 50 ms from `from` to `to`: every game step is dumped.
std::string dumpsEvery50(int from, int to) {
    std::string lines;
    for (int t = from; t <= to; t += 50)
        lines += "at " + std::to_string(t) + " dump\n";
    return lines;
}

// A stop of more than a second is left out of every clock the game reads, so
// a game stopped goes on step for step as the same game never stopped: the
// level's timetable and dialogue, the crafts' fire, their explosions and
// removal, the ship and its shield. The dumps of the two runs are equal but
// for "t". Two stops of 30 s: 1.5 s into the first level (stall-level1.txt,
// through the first spawns at 15 s) and 20 s into it, with the crafts firing
// at the ship until the game is over.
TEST(Pace, AStoppedGameGoesOnStepForStepAsIfNeverStopped) {
    const std::string start = "at 1000 press SPACE\nat 1100 release SPACE\n";
    struct Case {
        const char* what;
        ReplayRun stopped;
        ReplayRun plain;
        size_t steps;  // steps compared, at least
    };
    Case cases[] = {
        {"stall-level1.txt", runReplayFile("stall-level1.txt"),
         runReplayText(start + dumpsEvery50(2000, 21000)), 180},
        {"a stop 20 s into the level",
         runReplayText(start + dumpsEvery50(19000, 21000) + "at 21000 stall 30000\n" +
                       dumpsEvery50(51050, 80000)),
         runReplayText(start + dumpsEvery50(19000, 50000)), 280},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, c.stopped.exitStatus) << c.what << ": " << c.stopped.errors;
        ASSERT_EQ(0, c.plain.exitStatus) << c.what << ": " << c.plain.errors;
        std::vector<std::string> stopped = gameSteps(c.stopped);
        std::vector<std::string> plain = gameSteps(c.plain);
        size_t n = std::min(stopped.size(), plain.size());
        ASSERT_GE(n, c.steps) << c.what;
        // The stop is in the run: the machine's clock jumps by it between two steps.
        long long longest = 0;
        for (size_t i = 1; i < stopped.size(); i++)
            longest = std::max(longest, jsonInt(stopped[i], "t") - jsonInt(stopped[i - 1], "t"));
        EXPECT_GE(longest, 30000) << c.what;
        size_t differing = 0, first = n;
        for (size_t i = 0; i < n; i++)
            if (withoutTime(stopped[i]) != withoutTime(plain[i]) && differing++ == 0)
                first = i;
        EXPECT_EQ(0u, differing) << c.what << ": " << differing << " of " << n
                                 << " steps differ, the first at t " << jsonInt(stopped[first], "t")
                                 << ":\n  stopped " << stopped[first] << "\n  never   " << plain[first];
    }
    // The second run saw what the crafts' clocks govern: hits on the ship and
    // the game's end.
    std::vector<std::string> plain = gameSteps(cases[1].plain);
    EXPECT_LT(jsonInt(jsonObject(plain.back(), "player"), "shield"), 100);
    EXPECT_EQ(1, jsonInt(plain.back(), "gameOver"));
}

// The machine's time at which the credits, opened from the title at 1 s, gave
// the title back (the first dump on the title after one on the credits); -1 if never.
long long creditsEnd(const ReplayRun& run) {
    bool shown = false;
    for (const std::string& d : run.dumps) {
        std::string screen = jsonText(d, "screen");
        shown = shown || screen == "credits";
        if (shown && screen == "title")
            return jsonInt(d, "t");
    }
    return -1;
}

// A stop of 30 s on the credits' first page: the pages go on where they
// stood and the credits last their 15 s, the stop left out, instead of the
// pages flashing by after the stop.
TEST(Pace, TheCreditsGoOnWhereTheyStoodAfterAStop) {
    const std::string open = "at 1000 press LCTRL\nat 1000 press C\nat 1100 release C\nat 1100 release LCTRL\n";
    ReplayRun plain = runReplayText(open + dumpsEvery50(1000, 20000));
    ReplayRun stopped = runReplayText(open + "at 3000 stall 30000\n" + dumpsEvery50(1000, 50000));
    ASSERT_EQ(0, plain.exitStatus) << plain.errors;
    ASSERT_EQ(0, stopped.exitStatus) << stopped.errors;
    long long plainEnd = creditsEnd(plain);
    ASSERT_GT(plainEnd, 16000) << "the credits last 15 s";
    EXPECT_NEAR(plainEnd + 30000, creditsEnd(stopped), 50);
}

// One press of Left Ctrl + H flips hard mode once, however many title passes
// (16 ms each) it lasts.
TEST(Pace, OnePressOfCtrlHFlipsHardModeOnce) {
    for (int ms : {16, 80, 96, 500}) {
        std::string up = std::to_string(500 + ms);
        ReplayRun run = runReplayText("at 500 press LCTRL\nat 500 press H\nat " + up +
                                      " release H\nat " + up +
                                      " release LCTRL\nat 1000 dump\n");
        ASSERT_EQ(0, run.exitStatus) << run.errors;
        ASSERT_EQ(1u, run.dumps.size()) << ms << " ms";
        EXPECT_EQ(1, jsonInt(run.dumps[0], "hardMode")) << "a press of " << ms << " ms";
    }
}

} // namespace
