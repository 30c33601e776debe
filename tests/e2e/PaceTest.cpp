// End-to-end: the game's pace as a player meets it. A pause pauses, a press
// between two steps counts, Ctrl+H flips hard mode once a press.
#include <gtest/gtest.h>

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

// A dump's time on the level's clock: what its timetable of spawns and lines reads.
long long levelTime(const std::string& dump) { return jsonInt(dump, "t") - jsonInt(dump, "startTime"); }

// The game steps of a run (one dump each, the first of equal times) in its first game.
std::vector<std::string> gameSteps(const ReplayRun& run) {
    std::vector<std::string> steps;
    for (const std::string& d : run.dumps)
        if (jsonText(d, "screen") == "game" &&
            (steps.empty() || jsonInt(steps.back(), "t") != jsonInt(d, "t")))
            steps.push_back(d);
    return steps;
}

// The level time of the first step at which `field` (a count that only grows)
// reaches n, or -1.
long long firstReaching(const std::vector<std::string>& steps, const char* field, long long n) {
    for (const std::string& d : steps)
        if (jsonInt(d, field) >= n)
            return levelTime(d);
    return -1;
}

// A stop of 30 s 1.5 s into the first level (stall-level1.txt) is a pause of
// the time dropped: the level's clock goes on from where it stopped, and its
// spawns and lines come at the same level times as in a game never stopped,
// none all at once and none skipped.
TEST(Pace, AStopIsAPauseOfTheTimeDropped) {
    ReplayRun stopped = runReplayFile("stall-level1.txt");
    ASSERT_EQ(0, stopped.exitStatus) << stopped.errors;
    std::string plainScript = "at 1000 press SPACE\nat 1100 release SPACE\n";
    for (int t = 2000; t <= 21000; t += 50)
        plainScript += "at " + std::to_string(t) + " dump\n";
    ReplayRun plain = runReplayText(plainScript);
    ASSERT_EQ(0, plain.exitStatus) << plain.errors;
    std::vector<std::string> before, after;
    for (const std::string& d : gameSteps(stopped))
        (jsonInt(d, "t") < 30000 ? before : after).push_back(d);
    ASSERT_FALSE(before.empty());
    ASSERT_GE(after.size(), 150u);
    std::vector<std::string> unstopped = gameSteps(plain);

    // The level clock: one step on from where it stopped, not 30 s.
    EXPECT_LE(levelTime(after.front()) - levelTime(before.back()), 200)
        << "the level clock jumped from " << levelTime(before.back()) << " to "
        << levelTime(after.front());
    ASSERT_GE(levelTime(after.back()), 17000);

    // Spawns: each craft of the timetable up to 17 s comes within a step of its
    // time in the game never stopped (the first two at 15.0 s), not in a burst
    // in the first step after the stop.
    long long spawned = jsonInt(dumpAt(plain, jsonInt(unstopped.front(), "startTime") + 17000), "nextEvent");
    ASSERT_GE(spawned, 2);
    EXPECT_EQ(0, jsonInt(after.front(), "nextEvent"));
    for (long long n = 1; n <= spawned; n++)
        EXPECT_NEAR(firstReaching(unstopped, "nextEvent", n), firstReaching(after, "nextEvent", n), 100)
            << "craft " << n;

    // Dialogue: every line of the first 17 s is shown at its level time, with its text.
    for (long long line = 1; line <= 4; line++) {
        long long shown = firstReaching(after, "curLine", line);
        ASSERT_NE(-1, shown) << "line " << line << " never came";
        EXPECT_NEAR(firstReaching(unstopped, "curLine", line), shown, 100) << "line " << line;
        std::string at;
        for (const std::string& d : after)
            if (at.empty() && jsonInt(d, "curLine") == line)
                at = d;
        std::string plainAt;
        for (const std::string& d : unstopped)
            if (plainAt.empty() && jsonInt(d, "curLine") == line)
                plainAt = d;
        EXPECT_NE("", jsonText(at, "text")) << "line " << line << " was skipped";
        EXPECT_EQ(jsonText(plainAt, "text"), jsonText(at, "text")) << "line " << line;
    }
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
