// The world step: dialogue clock, spawning, game over, level clear and the last
// boss's reinforcements.
#include "LevelFixture.h"

// ---- Dialogue ----

TEST_F(LevelTest, LineAdvancesOnlyOnceItsTimeIsStrictlyPast) {
    load(0);
    stepAt(0);
    EXPECT_EQ(-1, lvl.curLine);  // line 0 is at 0 ms: not yet
    stepAt(1);
    EXPECT_EQ(0, lvl.curLine);
    stepAt(3000);                // line 1 is at exactly 3000 ms
    EXPECT_EQ(0, lvl.curLine);
    EXPECT_STREQ("Approaching ship, identify yourself!", lvl.lineText[0]);  // 3000 ms old: kept
    stepAt(3001);
    EXPECT_EQ(1, lvl.curLine);
    EXPECT_STREQ("Invader", lvl.lineSpeaker[1]);
}

TEST_F(LevelTest, OverdueLinesAdvanceOnePerStep) {
    load(1);
    stepAt(2001);
    stepAt(2001);
    ASSERT_EQ(1, lvl.curLine);
    // Lines 2 (4000 ms) and 3 (6500 ms) are both past.
    stepAt(6501);
    EXPECT_EQ(2, lvl.curLine);
    EXPECT_STREQ("The clearing in the asteroid field!", lvl.lineText[2]);
    stepAt(6501);
    EXPECT_EQ(3, lvl.curLine);
    EXPECT_STREQ("What, you can't get out?", lvl.lineText[3]);
    stepAt(6501);
    EXPECT_EQ(3, lvl.curLine);  // line 4 is at 9000 ms
}

TEST_F(LevelTest, LineOlderThanThreeSecondsIsCleared) {
    load(1);
    for (int i = 0; i < 6; i++)
        stepAt(11001);
    ASSERT_EQ(5, lvl.curLine);  // "Alright, I'm coming." from 11000 ms
    stepAt(14000);
    EXPECT_STREQ("Alright, I'm coming.", lvl.lineText[5]);
    EXPECT_STREQ("YOU", lvl.lineSpeaker[5]);
    stepAt(14001);
    EXPECT_STREQ("", lvl.lineText[5]);
    EXPECT_STREQ("", lvl.lineSpeaker[5]);
    EXPECT_EQ(5, lvl.curLine);
    stepAt(60000);
    EXPECT_STREQ("", lvl.lineText[5]);
    // The next line shows at its own time.
    stepAt(122001);
    EXPECT_EQ(6, lvl.curLine);
    EXPECT_STREQ("Thank you, sir!", lvl.lineText[6]);
}

TEST_F(LevelTest, DialogueFreezesOnceTheTimetableHasRunOut) {
    load(4);
    // The boss comes at 10000 ms together with line 4 ("Now, you will pay...").
    for (int i = 0; i < 4; i++)
        stepAt(9000);
    ASSERT_EQ(3, lvl.curLine);
    stepAt(10001);
    EXPECT_EQ(4, lvl.curLine);
    EXPECT_EQ(lvl.numEvents, lvl.nextEvent);
    // Neither the closing blank line (10200 ms) nor the expiry follows.
    stepAt(20000);
    stepAt(30000);
    EXPECT_EQ(4, lvl.curLine);
    EXPECT_STREQ("Now, you will pay for your interference!", lvl.lineText[4]);
}

TEST_F(LevelTest, LevelTwoShowsItsLastSpokenLineBeforeTheBlankOne) {
    load(2);
    for (int i = 0; i < 6; i++)
        stepAt(80001);
    ASSERT_EQ(5, lvl.curLine);
    stepAt(83000);
    EXPECT_EQ(5, lvl.curLine);
    EXPECT_STREQ("I'm no fighter, but the Star Gazer's got better stuff than you do!",
                 lvl.lineText[5]);
    stepAt(83001);
    EXPECT_EQ(6, lvl.curLine);
    EXPECT_STREQ("", lvl.lineText[6]);
}

TEST_F(LevelTest, PauseShiftsTheLevelClock) {
    load(0);
    stepAt(1);
    ASSERT_EQ(0, lvl.curLine);
    lvl.startTime += 60000;  // what resuming from a one-minute pause does
    scripted::now = t0 + 60000 + 2000;
    lvl.update();
    EXPECT_STREQ("Approaching ship, identify yourself!", lvl.lineText[0]);
}

// ---- Spawning ----

TEST_F(LevelTest, EventSpawnsWhenItsTimeIsReached) {
    load(0);
    stepAt(14999);
    EXPECT_EQ(0, lvl.nextEvent);
    EXPECT_EQ(-1, lvl.curEnemy);
    stepAt(15000);  // events 0 and 1 at exactly 15000 ms
    EXPECT_EQ(2, lvl.nextEvent);
    EXPECT_EQ(1, lvl.curEnemy);
    EXPECT_EQ(6, lvl.enemy[0].craft);
    EXPECT_EQ(6, lvl.enemy[1].craft);
    // Spawned at the event's place, then moved once by their own update (speed 5).
    EXPECT_EQ(200, lvl.enemy[0].x);
    EXPECT_EQ(400, lvl.enemy[1].x);
    EXPECT_EQ(-45, lvl.enemy[0].y);
    EXPECT_EQ(20, lvl.enemy[0].health);
    EXPECT_GE(lvl.enemy[2].y, 10000000);
}

TEST_F(LevelTest, SeveralEventsInOneStepTakeConsecutiveSlots) {
    load(3);
    stepAt(1000);
    const int xs[10] = {60, 130, 210, 280, 330, 400, 470, 540, 610, 680};
    ASSERT_EQ(10, lvl.nextEvent);
    EXPECT_EQ(9, lvl.curEnemy);
    for (int i = 0; i < 10; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(4, lvl.enemy[i].craft);
        EXPECT_EQ(9, lvl.enemy[i].orders);
        EXPECT_EQ(-44, lvl.enemy[i].y);  // speed 6
        // Tracking towards the user's cruiser at x 200: two pixels a step.
        EXPECT_EQ(200, lvl.enemy[i].targetX);
        EXPECT_EQ(xs[i] + (200 > xs[i] ? 2 : -2), lvl.enemy[i].x);
    }
    EXPECT_GE(lvl.enemy[10].y, 10000000);
}

TEST_F(LevelTest, SixteenthSpawnReplacesSlotZero) {
    load(1);
    // Asteroids every 600 ms from 14200 ms: sixteen are due at 23200 ms.
    stepAt(23200);
    ASSERT_EQ(16, lvl.nextEvent);
    EXPECT_EQ(0, lvl.curEnemy);
    EXPECT_EQ(lvl.evX[15], lvl.enemy[0].x);
    EXPECT_EQ(lvl.evX[1], lvl.enemy[1].x);
    EXPECT_EQ(lvl.evX[14], lvl.enemy[14].x);
}

TEST_F(LevelTest, HardModeDoublesHealthOfTimetableCraft) {
    lvl.hardMode = 1;
    load(0);
    stepAt(50000);  // the whole timetable at once; the MaSTAR is the last, in slot 7
    ASSERT_EQ(23, lvl.nextEvent);
    EXPECT_EQ(100, lvl.enemy[7].craft);
    EXPECT_EQ(800, lvl.enemy[7].health);
    EXPECT_EQ(800, lvl.enemy[7].maxHealth);
    EXPECT_EQ(3, lvl.enemy[6].craft);
    EXPECT_EQ(40, lvl.enemy[6].health);
    EXPECT_EQ(40, lvl.enemy[6].maxHealth);
}

// ---- Game over ----

TEST_F(LevelTest, LosingEitherShipEndsTheGame) {
    for (int which = 0; which < 2; which++) {
        SCOPED_TRACE(which == 0 ? "player" : "ally");
        resetGlobals();
        load(2);
        Player& ship = which == 0 ? lvl.player : lvl.ally;
        stepAt(100);
        scripted::now = lvl.startTime + 200;
        ship.takeDamage(1000);
        stepAt(500);  // 300 ms after the hit: the wreck is still on screen
        EXPECT_EQ(0, lvl.gameOver);
        EXPECT_TRUE(bannerParked());
        stepAt(501);
        EXPECT_EQ(1, ship.dead);
        EXPECT_EQ(1, lvl.gameOver);
        EXPECT_TRUE(bannerShown());
        EXPECT_STREQ("Graphics/game/gameover.bmp", lvl.banner.source);

        // The picture is not loaded again at later steps (loading marks it restarted).
        lvl.banner.curFrame = 0;
        stepAt(600);
        EXPECT_EQ(0, lvl.banner.curFrame);
        EXPECT_EQ(1, lvl.gameOver);
    }
}

TEST_F(LevelTest, LoadAfterGameOverStartsAfresh) {
    load(0);
    lvl.player.dead = 1;
    stepAt(100);
    ASSERT_EQ(1, lvl.gameOver);
    load(0);
    EXPECT_EQ(0, lvl.gameOver);
    EXPECT_STREQ("Graphics/game/levelClear.bmp", lvl.banner.source);
    stepAt(100);
    EXPECT_EQ(0, lvl.gameOver);
    EXPECT_TRUE(bannerParked());
}

// ---- Level clear ----

namespace {

struct ClearCase {
    int level;
    Uint32 endMs;    // a time by which every event is due
    int lastSlot;    // slot of the last event
    int waitSlot;    // the slot whose leaving clears the level
    int gunAfter;    // player's gun level once cleared
    int upgradeShown;
};

const ClearCase clearCases[] = {
    // lvl  end ms  last wait gun upgrade
    {0, 50000, 7, 7, 0, 0},     // the MaSTAR
    {1, 126600, 1, 0, 1, 1},    // the cruiser in slot 1: the asteroid before it counts
    {2, 101600, 14, 14, 1, 0},
    {3, 37000, 3, 3, 1, 0},
    {4, 10000, 0, 0, 1, 0},     // the boss, with no reinforcement sent yet
};

} // namespace

TEST_F(LevelTest, LevelIsClearedOnceTheLastCraftHasLeft) {
    for (const ClearCase& c : clearCases) {
        SCOPED_TRACE(c.level);
        resetGlobals();
        load(c.level);
        stepAt(c.endMs);
        ASSERT_EQ(lvl.numEvents, lvl.nextEvent);
        ASSERT_EQ(c.lastSlot, lvl.curEnemy);
        stepAt(c.endMs + 100);
        EXPECT_TRUE(bannerParked());  // the last craft is still on the field

        lvl.enemy[c.waitSlot].y = 600;  // on the bottom edge is still on the field
        stepAt(c.endMs + 200);
        EXPECT_TRUE(bannerParked());
        lvl.enemy[c.waitSlot].y = 601;
        stepAt(c.endMs + 300);
        EXPECT_TRUE(bannerShown());
        EXPECT_EQ(0, lvl.gameOver);
        EXPECT_EQ(c.gunAfter, lvl.player.gunLevel);
        EXPECT_EQ(c.upgradeShown ? 250 : -666, lvl.upgradeBanner.x);
        EXPECT_EQ(c.upgradeShown ? 20 : -666, lvl.upgradeBanner.y);
        if (c.level == 1) {
            EXPECT_LT(lvl.enemy[1].y, 600);  // the cruiser itself stays on screen
        }

        // Repeating the test changes nothing further.
        stepAt(c.endMs + 400);
        EXPECT_TRUE(bannerShown());
        EXPECT_EQ(c.gunAfter, lvl.player.gunLevel);
    }
}

TEST_F(LevelTest, DestroyedLastCraftClearsTheLevel) {
    load(0);
    stepAt(50000);
    Enemy& boss = lvl.enemy[7];
    boss.takeDamage(10000);
    stepAt(50100);
    EXPECT_TRUE(bannerParked());  // exploding, not yet removed
    stepAt(50200);                // removed far below the field in this step's update
    stepAt(50300);
    EXPECT_TRUE(bannerShown());
}

TEST_F(LevelTest, CruiserInSlotZeroWaitsForSlotFourteen) {
    load(1);
    stepAt(126600);
    // Put the cruiser in slot 0, as a sixteenth-spawn cycle would.
    lvl.curEnemy = 0;
    lvl.enemy[0].init(325, 0);
    lvl.enemy[0].setCraft(505);
    lvl.enemy[0].setOrders(505);
    lvl.enemy[14].y = 300;
    lvl.enemy[1].y = 10000000;
    stepAt(126700);
    EXPECT_TRUE(bannerParked());
    lvl.enemy[14].y = 700;
    stepAt(126800);
    EXPECT_TRUE(bannerShown());
}

TEST_F(LevelTest, LastLevelNeedsTheBossGoneToo) {
    load(4);
    stepAt(10000);
    Enemy& boss = lvl.enemy[0];
    // A reinforcement on its way down, and the boss still there: not cleared.
    stepAt(10600);
    ASSERT_EQ(1, lvl.curEnemy);
    lvl.enemy[1].y = 700;
    stepAt(10650);
    EXPECT_TRUE(bannerParked());
    // The boss leaves, the latest reinforcement (slot 1) has left: cleared.
    boss.health = 0;  // sends nothing more
    boss.y = 700;
    lvl.enemy[1].y = 700;
    stepAt(10700);
    EXPECT_TRUE(bannerShown());
}

TEST_F(LevelTest, LastLevelWaitsForTheLatestReinforcement) {
    load(4);
    stepAt(10000);
    stepAt(10600);
    ASSERT_EQ(1, lvl.curEnemy);
    lvl.enemy[0].health = 0;
    lvl.enemy[0].y = 700;
    stepAt(10700);
    EXPECT_TRUE(bannerParked());  // slot 1's mine is still coming down
}

// ---- The last boss's reinforcements ----

namespace {

struct ReinforceCase {
    int hardMode;
    int bossHealth;
    int craft;
    int orders;
    int health;
};

const ReinforceCase reinforceCases[] = {
    // hard  boss hp  craft orders  health
    {0, 600, 4, 9, 20},   // full health: seeker mines
    {0, 400, 4, 9, 20},   // two thirds of 600
    {0, 399, 2, 0, 20},   // killers below two thirds
    {0, 200, 2, 0, 20},   // one third
    {0, 199, 7, 3, 20},   // sharks below one third
    {0, 1, 7, 3, 20},
    {1, 1200, 4, 9, 40},  // hard mode: doubled boss, same fractions
    {1, 800, 4, 9, 40},
    {1, 799, 2, 0, 40},
    {1, 400, 2, 0, 40},
    {1, 399, 7, 3, 40},
};

} // namespace

TEST_F(LevelTest, ReinforcementKindFollowsTheBossHealth) {
    for (const ReinforceCase& c : reinforceCases) {
        SCOPED_TRACE(testing::Message() << "hard " << c.hardMode << " health " << c.bossHealth);
        resetGlobals();
        lvl.hardMode = c.hardMode;
        load(4);
        stepAt(10000);
        Enemy& boss = lvl.enemy[0];
        ASSERT_EQ(999, boss.craft);
        ASSERT_EQ(c.hardMode ? 1200 : 600, boss.maxHealth);
        boss.health = c.bossHealth;
        int bx = boss.x, by = boss.y;
        scripted::now = lvl.startTime + 10600;
        lvl.update();

        ASSERT_EQ(1, lvl.curEnemy);
        Enemy& r = lvl.enemy[1];
        EXPECT_EQ(c.craft, r.craft);
        EXPECT_EQ(c.orders, r.orders);
        EXPECT_EQ(c.health, r.health);
        EXPECT_EQ(20, r.maxHealth);  // only health is doubled for reinforcements
        EXPECT_EQ(by + 100 + r.speed, r.y);  // launched below the boss, then one move
        if (c.orders == 0) {
            EXPECT_EQ(bx + 50, r.x);  // killers fall straight down
        }
        EXPECT_EQ(scripted::now, boss.lastFire);
        EXPECT_GE(lvl.enemy[2].y, 10000000);  // one per step
    }
}

TEST_F(LevelTest, ReinforcementsArePacedByTheBossFireDelay) {
    load(4);
    stepAt(9900);
    stepAt(10000);
    ASSERT_EQ(0, lvl.curEnemy);
    Uint32 spawn = lvl.enemy[0].lastFire;
    scripted::now = spawn + 500;  // not later than the delay: nothing yet
    lvl.update();
    EXPECT_EQ(0, lvl.curEnemy);
    scripted::now = spawn + 501;
    lvl.update();
    EXPECT_EQ(1, lvl.curEnemy);
    scripted::now = spawn + 1001;
    lvl.update();
    EXPECT_EQ(1, lvl.curEnemy);  // the timer restarted at spawn + 501
    scripted::now = spawn + 1002;
    lvl.update();
    EXPECT_EQ(2, lvl.curEnemy);
}

TEST_F(LevelTest, ReinforcementsKeepTheirPaceAcrossTheClockWrap) {
    load(4);
    stepAt(9900);
    stepAt(10000);
    ASSERT_EQ(0, lvl.curEnemy);
    // The boss last launched 200 ms before the clock wraps.
    Enemy& boss = lvl.enemy[0];
    boss.lastFire = 0xFFFFFF38u;
    scripted::now = 0xFFFFFFF0u;
    lvl.update();
    EXPECT_EQ(0, lvl.curEnemy);
    scripted::now = boss.lastFire + 500;  // past the wrap, not later than the delay
    lvl.update();
    EXPECT_EQ(0, lvl.curEnemy);
    scripted::now = boss.lastFire + 501;
    lvl.update();
    EXPECT_EQ(1, lvl.curEnemy);
}

TEST_F(LevelTest, ReinforcementsCycleThroughSlotsOneToFourteen) {
    load(4);
    stepAt(10000);
    Uint32 t = 10000;
    int seen[16] = {0};
    for (int i = 0; i < 20; i++) {
        t += 600;
        lvl.enemy[0].health = 600;  // keep the boss in the fight
        stepAt(t);
        ASSERT_GE(lvl.curEnemy, 1);
        ASSERT_LE(lvl.curEnemy, 14);
        seen[lvl.curEnemy]++;
    }
    EXPECT_EQ(999, lvl.enemy[0].craft);
    EXPECT_EQ(2, seen[1]);   // slot 1 again after slot 14
    EXPECT_EQ(1, seen[14]);
}

TEST_F(LevelTest, NoReinforcementsFromADestroyedBossOrOtherLevels) {
    load(4);
    stepAt(10000);
    lvl.enemy[0].health = 0;
    stepAt(11000);
    EXPECT_EQ(0, lvl.curEnemy);

    // Level 0's MaSTAR has a fire delay too, but only the last level reinforces.
    load(0);
    stepAt(50000);
    int last = lvl.curEnemy;
    stepAt(51000);
    EXPECT_EQ(last, lvl.curEnemy);
}

// ---- Hit tests inside the step ----

TEST_F(LevelTest, StepRunsTheHitTestsBeforeEachEnemyMoves) {
    load(0);
    stepAt(15000);
    Enemy& e = lvl.enemy[0];  // a Banisher at (200, -45)
    lvl.player.bullets[0].init(11, e.x, e.y + 5);
    lvl.player.bullets[0].damage = 20;
    stepAt(15100);
    EXPECT_EQ(-200, lvl.player.bullets[0].y);
    EXPECT_EQ(100, lvl.score);
    EXPECT_STREQ("OO-5051 Banisher     ", lvl.lastKill);
    EXPECT_NE(0u, e.deathTime);
}
