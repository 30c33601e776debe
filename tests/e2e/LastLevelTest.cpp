// End-to-end: the last level, Drevak 1, played to its end from a recorded script
// (tests/replays/last-level-credits.txt), then the five pages of the credits and
// the title screen again. Every game step of the script is dumped.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "Replay.h"

namespace {

const int bossSlot = 0;
const int slots = 15;
const int bossHealth = 600;
const long long removedY = 1000000;  // where a destroyed craft is parked after its explosion
const long long bottomEdge = 600;

struct Craft {
    long long craft, x, y, health, orders, deathTime;
};

Craft craftIn(const std::string& dump, int slot) {
    std::string e = jsonEnemy(dump, slot);
    return {jsonInt(e, "craft"), jsonInt(e, "x"),      jsonInt(e, "y"),
            jsonInt(e, "health"), jsonInt(e, "orders"), jsonInt(e, "deathTime")};
}

// A reinforcement launched by the boss in a step: the slot shows a craft on the
// field that was not there before (the slot was empty or parked, held another
// craft, or its craft stood lower: no reinforcement ever climbs).
struct Spawn {
    long long t;
    int slot;
    Craft craft;
    Craft bossBefore;  // the boss at the end of the step before: what the launch saw
};

const ReplayRun& lastLevelRun() {
    static const ReplayRun run = runReplayFile("last-level-credits.txt");
    return run;
}

std::vector<std::string> gameDumps(const ReplayRun& run) {
    std::vector<std::string> game;
    for (const std::string& d : run.dumps)
        if (jsonText(d, "screen") == "game")
            game.push_back(d);
    return game;
}

std::vector<Spawn> spawns(const std::vector<std::string>& game) {
    std::vector<Spawn> found;
    for (size_t i = 1; i < game.size(); i++) {
        for (int slot = 1; slot < slots; slot++) {
            Craft before = craftIn(game[i - 1], slot), now = craftIn(game[i], slot);
            bool fresh = before.y > bottomEdge || before.craft != now.craft || now.y < before.y;
            if (fresh && now.y <= bottomEdge)
                found.push_back({jsonInt(game[i], "t"), slot, now, craftIn(game[i - 1], bossSlot)});
        }
    }
    return found;
}

// Index of the first game dump whose level is shown as cleared; -1 if none.
int firstCleared(const std::vector<std::string>& game) {
    for (size_t i = 0; i < game.size(); i++)
        if (jsonInt(jsonObject(game[i], "banner"), "x") > 0)
            return (int)i;
    return -1;
}

TEST(LastLevel, TheCheatOpensTheLastLevelWhereTheBossArrivesAtTenSeconds) {
    const ReplayRun& run = lastLevelRun();
    EXPECT_EQ(0, run.exitStatus) << run.errors;
    EXPECT_EQ("", run.errors);
    std::string title = dumpAt(run, 1300);
    EXPECT_EQ("title", jsonText(title, "screen"));
    EXPECT_EQ(4, jsonInt(title, "curLvl"));

    std::vector<std::string> game = gameDumps(run);
    ASSERT_FALSE(game.empty());
    const std::string& first = game.front();
    EXPECT_EQ(4, jsonInt(first, "levelNum"));
    std::string player = jsonObject(first, "player");
    EXPECT_EQ(1, jsonInt(player, "gunLevel"));
    EXPECT_EQ(3, jsonInt(player, "heavyAmmo"));
    EXPECT_EQ(100, jsonInt(player, "shield"));

    long long start = jsonInt(first, "startTime");
    std::string arrival;
    for (const std::string& d : game)
        if (arrival.empty() && craftIn(d, bossSlot).craft == 999)
            arrival = d;
    ASSERT_NE("", arrival) << "the boss never came";
    EXPECT_GE(jsonInt(arrival, "t"), start + 10000);
    EXPECT_LT(jsonInt(arrival, "t"), start + 10100);
    Craft boss = craftIn(arrival, bossSlot);
    EXPECT_EQ(bossHealth, boss.health);
    EXPECT_EQ(999, boss.orders);
    // Nothing else has been sent yet.
    for (int slot = 1; slot < slots; slot++)
        EXPECT_GT(craftIn(arrival, slot).y, bottomEdge) << slot;
}

TEST(LastLevel, TheBossSendsMinesThenKillersThenSharksEverySixHundredMs) {
    std::vector<std::string> game = gameDumps(lastLevelRun());
    std::vector<Spawn> sent = spawns(game);
    ASSERT_GE(sent.size(), 3u);

    // Crafts by the boss's health when launched (thirds of 600), with the orders
    // and the speed of their first step, taken in the step of the launch.
    struct Kind { long long fromHealth, craft, orders, speed; };
    const Kind kinds[] = {{400, 4, 9, 6}, {200, 2, 0, 10}, {-999999, 7, 3, 12}};
    bool seen[3] = {false, false, false};
    for (size_t i = 0; i < sent.size(); i++) {
        const Spawn& s = sent[i];
        SCOPED_TRACE("launch at " + std::to_string(s.t) + " into slot " + std::to_string(s.slot));
        ASSERT_GT(s.bossBefore.health, 0) << "a destroyed boss sends nothing";
        int k = 0;
        while (s.bossBefore.health < kinds[k].fromHealth)
            k++;
        seen[k] = true;
        EXPECT_EQ(kinds[k].craft, s.craft.craft);
        EXPECT_EQ(kinds[k].orders, s.craft.orders);
        // Launched at the boss's place plus (50, 100), then one step of its own.
        EXPECT_EQ(s.bossBefore.y + 100 + kinds[k].speed, s.craft.y);
        EXPECT_LE(llabs(s.craft.x - (s.bossBefore.x + 50)), kinds[k].speed);
        if (i > 0) {
            EXPECT_EQ(600, s.t - sent[i - 1].t);
            // Slots 1 to 14 in turn; slot 0 stays the boss's.
            EXPECT_EQ(sent[i - 1].slot == 14 ? 1 : sent[i - 1].slot + 1, s.slot);
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "mines, killers and sharks";
    // The first goes 600 ms after the boss came; slot 0 is the boss's from then on.
    long long arrival = -1;
    for (const std::string& d : game) {
        bool boss = craftIn(d, bossSlot).craft == 999;
        if (boss && arrival < 0)
            arrival = jsonInt(d, "t");
        if (arrival >= 0) {
            EXPECT_TRUE(boss) << "slot 0 was given to another craft at " << jsonInt(d, "t");
        }
    }
    EXPECT_EQ(arrival + 600, sent.front().t);
}

TEST(LastLevel, TheLevelIsClearedOnceTheBossAndItsLastReinforcementHaveGone) {
    std::vector<std::string> game = gameDumps(lastLevelRun());
    for (const std::string& d : game) {
        ASSERT_EQ(0, jsonInt(d, "gameOver")) << "lost at " << jsonInt(d, "t");
        ASSERT_EQ(0, jsonInt(jsonObject(d, "player"), "dead"));
    }
    int cleared = firstCleared(game);
    ASSERT_GT(cleared, 0) << "the level was never cleared";

    // The main gun destroyed the boss: its points and its name.
    int killed = -1;
    for (int i = 1; i < cleared && killed < 0; i++)
        if (craftIn(game[i], bossSlot).deathTime != 0)
            killed = i;
    ASSERT_GT(killed, 0) << "the boss was not destroyed before the level was cleared";
    Craft wreck = craftIn(game[killed], bossSlot);
    EXPECT_LE(wreck.health, 0);
    // The flash stands at the top left corner, moved by one step of the boss's orders.
    EXPECT_LE(llabs(wreck.x), 10);
    EXPECT_LE(llabs(wreck.y), 10);
    EXPECT_EQ("Drevak 1 (BOSS)    ", jsonText(game[killed], "lastKill"));
    EXPECT_GE(jsonInt(game[killed], "score") - jsonInt(game[killed - 1], "score"), 2000);

    std::vector<Spawn> sent = spawns(game);
    ASSERT_FALSE(sent.empty());
    int lastSlot = sent.back().slot;
    ASSERT_GT(cleared, 1);
    const std::string& at = game[cleared];
    std::string banner = jsonObject(at, "banner");
    EXPECT_EQ(250, jsonInt(banner, "x"));
    EXPECT_EQ(250, jsonInt(banner, "y"));
    // The clear test reads the field as the step before left it: the first step
    // that begins with the boss removed and its last craft below the screen.
    const std::string& before = game[cleared - 1];
    const std::string& earlier = game[cleared - 2];
    EXPECT_EQ(-666, jsonInt(jsonObject(before, "banner"), "x"));
    Craft boss = craftIn(before, bossSlot), last = craftIn(before, lastSlot);
    EXPECT_EQ(removedY, boss.y);
    EXPECT_EQ(666, boss.orders);
    EXPECT_GT(last.y, bottomEdge);
    EXPECT_TRUE(craftIn(earlier, bossSlot).y <= bottomEdge ||
                craftIn(earlier, lastSlot).y <= bottomEdge);
    // It stays cleared until Return.
    for (size_t i = cleared; i < game.size(); i++)
        EXPECT_EQ(250, jsonInt(jsonObject(game[i], "banner"), "x"));
}

TEST(LastLevel, ReturnShowsFivePagesOfCreditsThenTheTitleTakesTheBestScore) {
    const ReplayRun& run = lastLevelRun();
    std::vector<std::string> game = gameDumps(run);
    ASSERT_FALSE(game.empty());
    const std::string& lastGame = game.back();
    long long score = jsonInt(lastGame, "score");
    EXPECT_GT(score, 2000);

    std::string firstCredits, lastCredits, title;
    for (const std::string& d : run.dumps) {
        std::string screen = jsonText(d, "screen");
        if (screen == "credits") {
            EXPECT_TRUE(title.empty()) << "the credits came back";
            if (firstCredits.empty())
                firstCredits = d;
            lastCredits = d;
            // The last level was loaded, so the credits have five pages.
            EXPECT_EQ(4, jsonInt(d, "levelNum"));
        } else if (!firstCredits.empty() && title.empty()) {
            title = d;
        }
    }
    ASSERT_NE("", firstCredits);
    ASSERT_NE("", title);
    long long opened = jsonInt(firstCredits, "t");
    EXPECT_EQ(250, jsonInt(jsonObject(lastGame, "banner"), "x"));
    EXPECT_LT(opened - jsonInt(lastGame, "t"), 150) << "Return opened the credits at once";
    // Five pages of 5 s each; three would have ended at 15 s.
    EXPECT_GE(jsonInt(lastCredits, "t") - opened, 24500);
    EXPECT_GE(jsonInt(title, "t") - opened, 25000);
    EXPECT_LE(jsonInt(title, "t") - opened, 25600);

    EXPECT_EQ("title", jsonText(title, "screen"));
    EXPECT_EQ(0, jsonInt(title, "curLvl"));
    EXPECT_EQ(0, jsonInt(title, "levelNum"));
    EXPECT_EQ(score, jsonInt(title, "highScore"));
    EXPECT_EQ(0, jsonInt(title, "score"));
    // The title screen stays: no key left down starts another game.
    EXPECT_EQ("title", jsonText(run.dumps.back(), "screen"));
    EXPECT_GT(jsonInt(run.dumps.back(), "t"), jsonInt(title, "t") + 2000);
}

} // namespace
