// End-to-end: the whole game from the title screen, driven by the replay
// scripts in tests/replays and checked on their dump lines.
#include <gtest/gtest.h>

#include "Replay.h"

namespace {

// The first dump of a game: its level's start time is the base of the timetable.
std::string firstGameDump(const ReplayRun& run) {
    // Dumps of other screens may come first, so the search goes by screen and not by position.
    for (const std::string& d : run.dumps)
        if (jsonText(d, "screen") == "game")
            return d;
    ADD_FAILURE() << "no game dump";
    return "";
}

void expectRanToTheEnd(const ReplayRun& run) {
    // The tool's stderr goes into the failure message, because the exit status alone doesn't tell
    // why a run failed.
    EXPECT_EQ(0, run.exitStatus) << run.errors;
    EXPECT_EQ("", run.errors);
}

TEST(Replay, StartingAGameShowsTheFirstLineAtOnceAndTheFirstSpawnsAtFifteenSeconds) {
    ReplayRun run = runReplayFile("level0-start.txt");
    expectRanToTheEnd(run);
    std::string first = firstGameDump(run);
    // Dump times and startTime are on the same clock, so a level time is turned into a dump time
    // by adding start: with a start of 1200, the spawns at 15 s are looked for at 16200.
    long long start = jsonInt(first, "startTime");
    EXPECT_EQ(0, jsonInt(first, "levelNum"));
    EXPECT_EQ("none", jsonText(first, "lastKill"));
    std::string line = dumpAt(run, start + 100);
    EXPECT_EQ(0, jsonInt(line, "curLine"));
    EXPECT_EQ("YOU", jsonText(line, "speaker"));
    EXPECT_EQ("Approaching ship, identify yourself!", jsonText(line, "text"));

    // The last step before 15.0 s spawns nothing; the first one after it two Banishers.
    std::string before = dumpBefore(run, start + 15000);
    // The dump must lie within the last 100 ms before the spawn time. An older one would also show
    // nextEvent 0 and prove little about the moment of the spawn.
    ASSERT_GT(jsonInt(before, "t"), start + 14900);
    EXPECT_EQ(0, jsonInt(before, "nextEvent"));
    std::string after = dumpAt(run, start + 15000);
    // The same limit on the other side: a dump from much later could hide a late spawn.
    ASSERT_LT(jsonInt(after, "t"), start + 15100);
    EXPECT_EQ(2, jsonInt(after, "nextEvent"));
    std::string slot0 = jsonEnemy(after, 0), slot1 = jsonEnemy(after, 1);
    EXPECT_EQ(6, jsonInt(slot0, "craft"));
    EXPECT_EQ(200, jsonInt(slot0, "x"));
    EXPECT_EQ(6, jsonInt(slot1, "craft"));
    EXPECT_EQ(400, jsonInt(slot1, "x"));
    EXPECT_GT(jsonInt(jsonEnemy(after, 2), "y"), 600);  // still parked far below
}

TEST(Replay, ShootingDownACraftScoresItAndNamesIt) {
    ReplayRun run = runReplayFile("shoot-down.txt");
    expectRanToTheEnd(run);
    std::string firstKill;
    // The empty check keeps the first scoring dump, since the score stays above 0 in later ones
    // and they would replace it.
    for (const std::string& d : run.dumps)
        if (firstKill.empty() && jsonInt(d, "score") > 0)
            firstKill = d;
    ASSERT_NE("", firstKill) << "nothing was shot down";
    // The Banisher spawned at x 350 is the first craft in the ship's line of fire.
    EXPECT_EQ(100, jsonInt(firstKill, "score"));
    // The trailing spaces belong to the expected text, as the comparison is exact.
    EXPECT_EQ("OO-5051 Banisher     ", jsonText(firstKill, "lastKill"));
}

TEST(Replay, APauseOfTenSecondsDelaysTheTimetableByTenSeconds) {
    ReplayRun run = runReplayFile("pause-shift.txt");
    expectRanToTheEnd(run);
    // The pause screen is already up here, so the game began earlier. Without the shift its first
    // spawns would be due before about 21 s, which is why nextEvent still being 0 at 24 s shows
    // the delay.
    std::string paused = dumpAt(run, 6000);
    EXPECT_EQ("pause", jsonText(paused, "screen"));
    long long before = jsonInt(firstGameDump(run), "startTime");
    std::string resumed = dumpAt(run, 15500);
    EXPECT_EQ("game", jsonText(resumed, "screen"));
    long long shifted = jsonInt(resumed, "startTime");
    // The pause is seen as a move of startTime itself; 100 ms either way leaves room for the steps
    // at which the keys take effect.
    EXPECT_GE(shifted - before, 9900);
    EXPECT_LE(shifted - before, 10100);
    // Nothing at 15 s of level time; the first spawns at 15 s plus the pause.
    EXPECT_EQ(0, jsonInt(dumpAt(run, 24000), "nextEvent"));
    std::string spawnStep = dumpAt(run, shifted + 15000);
    ASSERT_LT(jsonInt(spawnStep, "t"), shifted + 15100);
    EXPECT_EQ(2, jsonInt(spawnStep, "nextEvent"));
    // Together with the dump just after, this pins the spawn to the shifted time from both sides.
    EXPECT_EQ(0, jsonInt(dumpBefore(run, shifted + 15000), "nextEvent"));
}

TEST(Replay, AfterLosingSpaceRestartsTheSameLevel) {
    ReplayRun run = runReplayFile("lose-restart.txt");
    expectRanToTheEnd(run);
    std::string lost = dumpAt(run, 45000);
    EXPECT_EQ(1, jsonInt(lost, "gameOver"));
    EXPECT_EQ(1, jsonInt(jsonObject(lost, "player"), "dead"));
    // The banner stands at x 250 after a loss and after a cleared level alike, so gameOver is what
    // tells the two apart.
    EXPECT_EQ(250, jsonInt(jsonObject(lost, "banner"), "x"));
    std::string again = dumpAt(run, 46200);
    EXPECT_EQ("game", jsonText(again, "screen"));
    EXPECT_EQ(0, jsonInt(again, "gameOver"));
    EXPECT_EQ(0, jsonInt(again, "levelNum"));
    // A start time later than the lost dump at 45 s shows that the level was begun anew and not
    // merely resumed.
    EXPECT_GE(jsonInt(again, "startTime"), 46000);
    // In a freshly started level the banner is parked at x -666, left of the screen.
    EXPECT_EQ(-666, jsonInt(jsonObject(again, "banner"), "x"));
    std::string player = jsonObject(again, "player");
    EXPECT_EQ(100, jsonInt(player, "shield"));
    EXPECT_EQ(0, jsonInt(player, "dead"));
}

TEST(Replay, AfterLosingReturnGoesToTheTitleWhichTakesTheBestScore) {
    ReplayRun run = runReplayFile("lose-title.txt");
    expectRanToTheEnd(run);
    std::string lost = dumpAt(run, 89000);
    // The score read below is final only once the game is over, so the test stops here otherwise.
    ASSERT_EQ(1, jsonInt(lost, "gameOver"));
    long long score = jsonInt(lost, "score");
    EXPECT_GT(score, 0);
    std::string title = dumpAt(run, 90500);
    EXPECT_EQ("title", jsonText(title, "screen"));
    // The score has to come from the earlier dump, because the title already shows it reset to 0.
    EXPECT_EQ(score, jsonInt(title, "highScore"));
    EXPECT_EQ(0, jsonInt(title, "score"));
    EXPECT_EQ(0, jsonInt(title, "curLvl"));
}

TEST(Replay, AClearedLevelGoesOnToTheNextWithReturn) {
    ReplayRun run = runReplayFile("clear-level1.txt");
    expectRanToTheEnd(run);
    std::string cleared = dumpAt(run, 139000);
    EXPECT_EQ(1, jsonInt(cleared, "levelNum"));
    // With the banner out and gameOver still 0, the level was won.
    EXPECT_EQ(0, jsonInt(cleared, "gameOver"));
    EXPECT_EQ(250, jsonInt(jsonObject(cleared, "banner"), "x"));
    // Clearing level 1 hands out the weapon upgrade.
    EXPECT_EQ(1, jsonInt(jsonObject(cleared, "player"), "gunLevel"));
    std::string next = dumpAt(run, 140500);
    EXPECT_EQ(2, jsonInt(next, "levelNum"));
    EXPECT_EQ(2, jsonInt(next, "curLvl"));
    EXPECT_EQ(-666, jsonInt(jsonObject(next, "banner"), "x"));
    // Going on to the next level keeps the score, unlike the return to the title, which clears it.
    EXPECT_EQ(jsonInt(cleared, "score"), jsonInt(next, "score"));
    std::string ally = jsonObject(next, "ally");
    EXPECT_EQ(0, jsonInt(ally, "craft"));
    EXPECT_EQ(400, jsonInt(ally, "y"));
    EXPECT_EQ(320, jsonInt(jsonObject(next, "player"), "y"));
}

TEST(Replay, TheLevelCheatStartsLevelThreeInTheCruiser) {
    ReplayRun run = runReplayFile("cheat-level3.txt");
    expectRanToTheEnd(run);
    std::string title = dumpAt(run, 1300);
    EXPECT_EQ("title", jsonText(title, "screen"));
    // On the title the cheat has only changed the chosen level; levelNum is checked once the game
    // screen is up.
    EXPECT_EQ(3, jsonInt(title, "curLvl"));
    std::string game = dumpAt(run, 1700);
    EXPECT_EQ("game", jsonText(game, "screen"));
    EXPECT_EQ(3, jsonInt(game, "levelNum"));
    std::string player = jsonObject(game, "player");
    EXPECT_EQ(0, jsonInt(player, "craft"));
    EXPECT_EQ(3, jsonInt(player, "direction"));
    EXPECT_EQ(1, jsonInt(player, "gunLevel"));
    EXPECT_EQ(300, jsonInt(player, "shield"));
    // The ten seeker mines arrive together at 1.0 s.
    std::string mines = dumpAt(run, jsonInt(game, "startTime") + 1100);
    EXPECT_EQ(10, jsonInt(mines, "nextEvent"));
    // Ten events taken from the timetable fill slots 0 to 9, one craft each.
    for (int slot = 0; slot < 10; slot++)
        EXPECT_EQ(4, jsonInt(jsonEnemy(mines, slot), "craft")) << slot;
}

TEST(Replay, AQuitRequestEndsTheProgramFromEveryScreen) {
    // The field screen is what the first dump must show, lastDumpBefore is a limit the last dump's
    // time must stay below, and late is a piece of the error text.
    struct Case { const char* script; const char* screen; long long lastDumpBefore; const char* late; };
    // Every script has a dump at 60 s that a run which ended never reaches: the
    // tool names the first dump it missed and exits with status 1.
    const Case cases[] = {
        {"quit-title.txt", "title", 3000, "before line 4 (dump at 60000 ms)\n"},
        {"quit-game.txt", "game", 4100, "before line 7 (dump at 60000 ms)\n"},
        {"quit-pause.txt", "pause", 4100, "before line 9 (dump at 60000 ms)\n"},
        // The credits run on to their end, 15 s after they opened at 1 s.
        {"quit-credits.txt", "credits", 16100,
         "before line 18 (dump at 16100 ms), line 19 (dump at 16200 ms), line 20 (dump at "
         "16300 ms) and 8 more\n"},
    };
    for (const Case& c : cases) {
        ReplayRun run = runReplayFile(c.script);
        EXPECT_EQ(1, run.exitStatus) << c.script << run.errors;
        // Only the end of the message is compared. For the credits it names three missed dumps and
        // counts 8 more, 11 in all, the first being the one at 16100 ms that gives the time limit.
        EXPECT_NE(std::string::npos, run.errors.find(c.late)) << c.script << ": " << run.errors;
        // Calling front or back on an empty vector is undefined, so this has to stop the test.
        ASSERT_FALSE(run.dumps.empty()) << c.script;
        EXPECT_EQ(c.screen, jsonText(run.dumps.front(), "screen")) << c.script;
        EXPECT_LT(jsonInt(run.dumps.back(), "t"), c.lastDumpBefore) << c.script;
    }
    // The loop looks only at the first dump's screen and the last dump's time. This second run
    // shows the credits still up at 15.5 s, shortly before their end at 16 s.
    ReplayRun credits = runReplayFile("quit-credits.txt");
    EXPECT_EQ("credits", jsonText(dumpAt(credits, 15500), "screen"));
}

TEST(Replay, AMalformedScriptStopsBeforeTheRunWithTheLineNumber) {
    struct Case { const char* script; const char* message; };
    const Case cases[] = {
        {"at 100 press SPACE\nat 200 press SHIFT\n", "line 2: unknown key \"SHIFT\""},
        {"# fine\n\nat x dump\n", "line 3: \"x\" is not a time"},
        {"at 100 jump\n", "line 1: unknown action \"jump\""},
        {"press SPACE\n", "line 1: expected \"at MS ACTION\""},
        {"at 100 shot\n", "line 1: shot takes one file name"},
        {"at 99999999999 dump\n", "line 1: \"99999999999\" is not a time"},
    };
    for (const Case& c : cases) {
        ReplayRun run = runReplayText(c.script);
        EXPECT_EQ(2, run.exitStatus) << c.script;
        EXPECT_NE(std::string::npos, run.errors.find(c.message)) << run.errors;
        EXPECT_TRUE(run.dumps.empty());
    }
}

} // namespace
