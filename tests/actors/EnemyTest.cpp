// Enemy slots: init, the craft table, the setters, firing, damage and removal.
#include <limits.h>

#include <string>

#include "ActorTest.h"

// Checks an Enemy slot through its whole life: init, setCraft and setOrders bring it into play,
// update moves it, fires and finally removes it, and takeDamage destroys it. Time comes from
// scripted::now, which the tests set before each call, so the fire delay and the removal delay can
// be tested to the millisecond. The expected numbers depend on one another: the craft table gives
// the speed, box, weapon and fire delay from which the later tests work out positions and shot
// times.
typedef ActorTest EnemyTest;

// A craft brought into play the way the level does it.
static Enemy spawn(int craft, int orders, int x, int y) {
    Enemy e = zeroed<Enemy>();
    // init has to come first: it resets speed, health, weapon and orders, and would wipe out what
    // the two setters store.
    e.init(x, y);
    e.setCraft(craft);
    e.setOrders(orders);
    return e;
}

TEST_F(EnemyTest, InitResetsTheSlotButKeepsCraftParametersAndPicture) {
    Enemy e = zeroed<Enemy>();
    e.craft = 4;
    e.param1 = 11; e.param2 = 12; e.param3 = 13; e.param4 = 14;
    e.sprite.source = "earlier";
    e.sprite.delay = 1000;
    e.deathTime = 77;
    e.orders = 666;
    scripted::now = 2500;
    e.init(120, -60);
    EXPECT_EQ(0u, e.deathTime);
    EXPECT_EQ(1, e.weapon);
    EXPECT_EQ(900000u, e.fireDelay);
    // The fire delay is counted from the moment of init, so a reused slot does not fire at once on
    // an old lastFire.
    EXPECT_EQ(2500u, e.lastFire);
    EXPECT_EQ(0, e.nextBullet);
    EXPECT_EQ(1, e.speed);
    EXPECT_EQ(0, e.orders);
    EXPECT_EQ(1, e.health);
    EXPECT_EQ(1, e.maxHealth);
    EXPECT_EQ(50, e.height);
    EXPECT_EQ(50, e.width);
    EXPECT_EQ(120, e.x);
    EXPECT_EQ(-60, e.y);
    EXPECT_EQ(-888, e.targetX);
    // All three bullets are launched afresh as type 1, off the left edge at the craft's own y, so
    // no shot of the slot's earlier craft stays in play.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(1, e.bullets[i].type);
        EXPECT_EQ(-666, e.bullets[i].x);
        EXPECT_EQ(-60, e.bullets[i].y);
        EXPECT_EQ(10, e.bullets[i].damage);
    }
    // These survive init, so whoever reuses a slot must set again whatever the new craft should
    // not inherit.
    EXPECT_EQ(4, e.craft);
    EXPECT_EQ(11, e.param1);
    EXPECT_EQ(14, e.param4);
    EXPECT_STREQ("earlier", e.sprite.source);
    EXPECT_EQ(1000, e.sprite.delay);
}

TEST_F(EnemyTest, SetCraftAppliesTheCraftTable) {
    const int keptDelay = 123;  // what the slot's sprite held before
    struct Case {
        int craft; const char* picture; int frames; int delay;
        int speed; int health; int weapon; unsigned fireDelay; int height; int width;
    };
    // A row with keptDelay is a craft that sets no frame delay of its own. In the last two rows
    // speed 1, health 1, weapon 1, delay 900000 and the 50 by 50 box are simply what init left.
    const Case cases[] = {
        {   0, "Graphics/enemies/enemy0.bmp", 1, keptDelay, 3,   20,   0, 6666666,  50,  50 },
        {   1, "Graphics/enemies/enemy1.bmp", 1, keptDelay, 7,   20,   1,    2000,  50,  50 },
        {   2, "Graphics/enemies/enemy2",     2, keptDelay, 10,  20,   1,    1000,  50,  50 },
        {   3, "Graphics/enemies/enemy3.bmp", 1, keptDelay, 10,  20,   1,    2000,  50,  50 },
        {   4, "Graphics/enemies/enemy4",     2, 1000,      6,   20,   1, 6666666,  50,  50 },
        {   5, "Graphics/enemies/enemy5.bmp", 1, keptDelay, 10,  20,   1,    2500,  50,  50 },
        {   6, "Graphics/enemies/enemy6.bmp", 1, keptDelay, 5,   20,   1,    1500,  50,  50 },
        {   7, "Graphics/enemies/enemy7.bmp", 1, keptDelay, 12,  20,   1,    1000,  50,  50 },
        { 100, "Graphics/enemies/boss1",      2, keptDelay, 5,  400, 100,     700, 150, 150 },
        { 505, "Graphics/cruiser.bmp",        1, keptDelay, 8, 9999,   1,  900000,   0,   0 },
        { 999, "Graphics/enemies/boss2",      4, 50,        10, 600, 999,     500, 150, 150 },
        // Outside the table: only craft and maxHealth change.
        {   8, "earlier",                     3, keptDelay, 1,    1,   1,  900000,  50,  50 },
        {  -5, "earlier",                     3, keptDelay, 1,    1,   1,  900000,  50,  50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("craft " + std::to_string(c.craft));
        Enemy e = zeroed<Enemy>();
        e.sprite.source = "earlier";
        e.sprite.frameCount = 3;
        e.sprite.delay = keptDelay;
        e.init(300, -200);
        e.setCraft(c.craft);
        EXPECT_EQ(c.craft, e.craft);
        EXPECT_STREQ(c.picture, e.sprite.source);
        EXPECT_EQ(c.frames, e.sprite.frameCount);
        EXPECT_EQ(c.delay, e.sprite.delay);
        EXPECT_EQ(c.speed, e.speed);
        EXPECT_EQ(c.health, e.health);
        EXPECT_EQ(c.health, e.maxHealth);
        EXPECT_EQ(c.weapon, e.weapon);
        EXPECT_EQ(c.fireDelay, e.fireDelay);
        EXPECT_EQ(c.height, e.height);
        EXPECT_EQ(c.width, e.width);
        EXPECT_EQ(300, e.x);
        EXPECT_EQ(-200, e.y);
    }
}

TEST_F(EnemyTest, AsteroidSpeedIsDrawnFromSevenToTwelve) {
    bool seen[13] = {};
    Enemy e = zeroed<Enemy>();
    // If the six speeds are equally likely, the chance that 300 draws miss one of them is about 1
    // in 10 to the 23rd, so a failure here means a wrong range and not bad luck.
    for (int i = 0; i < 300; i++) {
        e.init(0, 0);
        e.setCraft(11);
        // These must end the test rather than just record a failure, because the speed is the
        // index into the thirteen flags on the next line.
        ASSERT_GE(e.speed, 7);
        ASSERT_LE(e.speed, 12);
        seen[e.speed] = true;
    }
    for (int s = 7; s <= 12; s++)
        EXPECT_TRUE(seen[s]) << "speed " << s << " never drawn";
    EXPECT_STREQ("Graphics/enemies/asteroid", e.sprite.source);
    EXPECT_EQ(4, e.sprite.frameCount);
    EXPECT_EQ(100, e.sprite.delay);
    EXPECT_EQ(66, e.weapon);
    EXPECT_EQ(66666u, e.fireDelay);
    EXPECT_EQ(15, e.maxHealth);
}

TEST_F(EnemyTest, FrameDelayCarriesOverFromTheSlotsEarlierCraft) {
    Enemy fresh = spawn(2, 0, 0, 0);
    EXPECT_EQ(0, fresh.sprite.delay);  // a zero-filled slot changes frame at every drawing

    Enemy reused = spawn(4, 0, 0, 0);
    reused.init(0, 0);
    reused.setCraft(2);
    EXPECT_EQ(1000, reused.sprite.delay);  // once a second, as the mine before it

    Enemy afterWreck = spawn(1, 0, 0, 0);
    // Craft 1 has 20 health, so this destroys it, and the explosion sets a frame delay of 50.
    // Neither init nor craft 100 changes the delay, so the boss inherits it.
    afterWreck.takeDamage(20);
    afterWreck.init(0, 0);
    afterWreck.setCraft(100);
    EXPECT_EQ(50, afterWreck.sprite.delay);
}

TEST_F(EnemyTest, SettersTouchOnlyTheirField) {
    Enemy e = spawn(1, 0, 0, 0);
    // Only setCraft brings maxHealth into line with health; after setHealth the health may stand
    // above it, here 50 against 20.
    e.setHealth(50);
    e.setSpeed(3);
    EXPECT_EQ(50, e.health);
    EXPECT_EQ(20, e.maxHealth);
    EXPECT_EQ(3, e.speed);
}

TEST_F(EnemyTest, FireLaunchesFromTheBottomMiddleOfTheBox) {
    struct Case { int craft; int x, y; int bulletX, bulletY; int type; };
    // The launch point is x + width / 2 - 10 and y + height - 10. Craft 1 with its 50 by 50 box
    // gives 100 + 25 - 10 = 115 and 200 + 50 - 10 = 240; craft 505 has an empty box, so its bullet
    // starts 10 left of and 10 above its corner.
    const Case cases[] = {
        {   1, 100, 200, 115, 240,   1 },
        { 100, 300,  50, 365, 190, 100 },
        { 505, 300, -200, 290, -210,  1 },
        {   0, 100, 200, 4000, 4000,  0 },  // the drone's weapon stands far away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("craft " + std::to_string(c.craft));
        Enemy e = spawn(c.craft, 666, c.x, c.y);
        e.x = c.x;  // orders 666 moved it; fire from the given place
        e.y = c.y;
        e.fire();
        EXPECT_EQ(c.type, e.bullets[0].type);
        EXPECT_EQ(c.bulletX, e.bullets[0].x);
        EXPECT_EQ(c.bulletY, e.bullets[0].y);
        EXPECT_EQ(1, e.nextBullet);
    }
}

TEST_F(EnemyTest, ShotsUseTheThreeSlotsInTurnWhateverTheirState) {
    Enemy e = spawn(1, 0, 100, 200);
    const int slotOfShot[5] = { 0, 1, 2, 0, 1 };
    for (int shot = 0; shot < 5; shot++) {
        // A different x for each shot shows which launch a slot holds: the fourth, at 145,
        // replaces the first in slot 0 although that bullet is still in play.
        e.x = 100 + 10 * shot;
        e.fire();
        EXPECT_EQ(115 + 10 * shot, e.bullets[slotOfShot[shot]].x) << "shot " << shot;
    }
    EXPECT_EQ(2, e.nextBullet);
}

TEST_F(EnemyTest, FirstShotComesOnlyAfterTheFireDelay) {
    scripted::now = 1000;
    Enemy e = spawn(1, 10, 100, 0);  // fire delay 2000
    // Exactly 2000 ms after the spawn is not enough; the delay must be exceeded.
    scripted::now = 3000;
    e.update();
    EXPECT_EQ(0, e.nextBullet);
    EXPECT_EQ(1000u, e.lastFire);
    scripted::now = 3001;
    e.update();
    EXPECT_EQ(1, e.nextBullet);
    // lastFire moves on by the delay (1000 + 2000) and not to the current time, so a late update
    // does not push back the shots that follow.
    EXPECT_EQ(3000u, e.lastFire);
    // Launched in this update, the bullet has made its first move already.
    EXPECT_EQ(115, e.bullets[0].x);
    // 40 is the launch offset (height 50 less 10) and 20 the bullet's first step. The sum starts
    // from the craft's y after the update, so the craft moves before it fires.
    EXPECT_EQ(e.y + 40 + 20, e.bullets[0].y);
}

TEST_F(EnemyTest, LastFireCatchesUpOneDelayPerUpdate) {
    scripted::now = 10000;
    Enemy e = spawn(2, 10, 100, 0);  // fire delay 1000
    // The craft is 2500 ms behind. The first update fires and moves lastFire from 7500 to 8500,
    // the second fires at a difference of 1600 and moves it to 9500, and the third finds only 700
    // and waits.
    e.lastFire = 10000 - 2500;
    const struct { Uint32 at; int shots; Uint32 lastFire; } steps[] = {
        { 10000, 1, 8500 },
        { 10100, 2, 9500 },
        { 10200, 2, 9500 },
        { 10500, 2, 9500 },   // exactly one delay on is not late enough
        { 10501, 3, 10500 },
    };
    int shots = 0;
    for (const auto& s : steps) {
        scripted::now = s.at;
        // An update fires at most one shot and nextBullet steps round three slots, so a changed
        // value means exactly one shot.
        int before = e.nextBullet;
        e.update();
        if (e.nextBullet != before)
            shots++;
        EXPECT_EQ(s.shots, shots) << "at " << s.at;
        EXPECT_EQ(s.lastFire, e.lastFire) << "at " << s.at;
    }
}

// The fire delay is measured as a difference from the last shot, so a craft
// spawned just before the millisecond clock wraps keeps its pace across it.
TEST_F(EnemyTest, TheFireDelayHoldsAcrossTheClockWrap) {
    const Uint32 spawnAt = 0xFFFFFF00u;  // 256 ms before the wrap
    scripted::now = spawnAt;
    Enemy e = spawn(1, 10, 100, 0);  // fire delay 2000
    // Unsigned subtraction gives the right age across the wrap: 0x10 is 272 ms after the spawn.
    // Comparing the clock with lastFire + 2000 would fail, as that sum wraps to 1744 and the craft
    // would fire at the first step.
    const struct { Uint32 at; int nextBullet; } steps[] = {
        { spawnAt + 100, 0 },
        { 0x10u, 0 },                // just after the wrap
        { spawnAt + 2000, 0 },       // exactly one delay on: not yet
        { spawnAt + 2001, 1 },
    };
    for (const auto& s : steps) {
        scripted::now = s.at;
        e.update();
        EXPECT_EQ(s.nextBullet, e.nextBullet) << "at " << s.at;
    }
    EXPECT_EQ(spawnAt + 2000, e.lastFire);
}

TEST_F(EnemyTest, TheSecondBossNeverFires) {
    scripted::now = 0;
    Enemy e = spawn(999, 999, 300, -150);
    // This runs for 300000 ms, 600 times the craft's fire delay of 500, so the silence is not a
    // matter of waiting longer.
    for (int step = 1; step <= 3000; step++) {
        scripted::now = step * 100;
        e.update();
    }
    EXPECT_EQ(0, e.nextBullet);
    EXPECT_EQ(0u, e.lastFire);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(1, e.bullets[i].type);
}

TEST_F(EnemyTest, AnOldAsteroidLaunchesAnInertTypeSixtySix) {
    scripted::now = 0;
    Enemy e = spawn(11, 10, 200, -50);
    e.setSpeed(0);  // hold it still to see where the bullet stays
    // One past the asteroid's fire delay of 66666, counted from the spawn at 0.
    scripted::now = 66667;
    e.update();
    EXPECT_EQ(66, e.bullets[0].type);
    EXPECT_EQ(215, e.bullets[0].x);
    EXPECT_EQ(-10, e.bullets[0].y);
    // Type 66 is not in the bullet table, so its launch keeps the speed and damage already in the
    // slot. The speed has no effect, as the last check shows: y is still -10 after another update.
    EXPECT_EQ(20, e.bullets[0].speed);   // type 1's, from init
    EXPECT_EQ(10, e.bullets[0].damage);
    scripted::now += 100;
    e.update();
    EXPECT_EQ(-10, e.bullets[0].y);
}

TEST_F(EnemyTest, TakeDamageExplodesAtZeroWithThePictureOfTheCraft) {
    struct Case {
        int craft; int amount; int health; const char* picture; int frames;
        int x, y; bool destroyed;
    };
    // Health is not held at zero: 20 - 2000 leaves -1980. The two bosses turn into a full-screen
    // flash, so they are also moved to 0, 0, while other craft explode where they are. Craft 8 is
    // outside the table and has only the 1 health from init.
    const Case cases[] = {
        {   1,  5,   15, "Graphics/enemies/enemy1.bmp",              1, 100, 200, false },
        {   1, 20,    0, "Graphics/explosions/explosion",            2, 100, 200, true  },
        {   1, 2000, -1980, "Graphics/explosions/explosion",         2, 100, 200, true  },
        {  11, 15,    0, "Graphics/explosions/asteroidExplosion",    2, 100, 200, true  },
        { 100, 400,   0, "Graphics/explosions/flashScreen.bmp",      1,   0,   0, true  },
        { 999, 600,   0, "Graphics/explosions/flashScreen.bmp",      1,   0,   0, true  },
        { 999, 599,   1, "Graphics/enemies/boss2",                   4, 100, 200, false },
        {   8,  1,    0, "Graphics/explosions/explosion",            2, 100, 200, true  },
    };
    // Any time but 0 will do, since a deathTime of 0 marks a craft that has not been destroyed.
    scripted::now = 7777;
    for (const Case& c : cases) {
        SCOPED_TRACE("craft " + std::to_string(c.craft) + " hit for " + std::to_string(c.amount));
        Enemy e = spawn(c.craft, 0, 100, 200);
        int delayBefore = e.sprite.delay;
        e.takeDamage(c.amount);
        EXPECT_EQ(c.health, e.health);
        EXPECT_STREQ(c.picture, e.sprite.source);
        EXPECT_EQ(c.frames, e.sprite.frameCount);
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
        EXPECT_EQ(c.destroyed ? 7777u : 0u, e.deathTime);
        EXPECT_EQ(c.destroyed ? 50 : delayBefore, e.sprite.delay);
    }
}

TEST_F(EnemyTest, HealthIsHeldAtTheEndsOfTheIntRange) {
    Enemy e = spawn(1, 0, 0, 0);
    e.setHealth(INT_MIN + 100);
    e.takeDamage(2000);
    EXPECT_EQ(INT_MIN, e.health);
    e.takeDamage(INT_MAX);
    EXPECT_EQ(INT_MIN, e.health);
    e.setHealth(INT_MAX - 5);
    // Negative damage adds health, so the upper end of the range needs holding as well as the
    // lower.
    e.takeDamage(-10);
    EXPECT_EQ(INT_MAX, e.health);
}

TEST_F(EnemyTest, ADestroyedCraftIsHitAgainAndItsRemovalPostponed) {
    Enemy e = spawn(1, 0, 100, 200);
    scripted::now = 2000;
    e.takeDamage(20);
    scripted::now = 2100;
    e.takeDamage(20);
    EXPECT_EQ(-20, e.health);
    EXPECT_EQ(2100u, e.deathTime);
    // This is 200 ms after the first hit, enough for removal, but only 100 ms after the second,
    // which restarted the count.
    scripted::now = 2200;
    e.update();
    EXPECT_EQ(0, e.orders);
}

TEST_F(EnemyTest, RemovedAt151msNot150) {
    Enemy e = spawn(1, 0, 100, 200);
    scripted::now = 5000;
    e.takeDamage(20);
    scripted::now = 5150;
    e.update();
    EXPECT_EQ(0, e.orders);
    // Craft 1 has speed 7, so its single update takes y from 200 to 207.
    EXPECT_EQ(207, e.y);  // still moving by its orders while it explodes
    scripted::now = 5151;
    e.update();
    EXPECT_EQ(666, e.orders);
    // The removed craft is put far off the screen, beyond the coordinates draw accepts, and a
    // later update must not move it from there.
    EXPECT_EQ(1000000, e.x);
    EXPECT_EQ(1000000, e.y);
    scripted::now = 9000;
    e.update();
    EXPECT_EQ(1000000, e.x);
    EXPECT_EQ(1000000, e.y);
}

TEST_F(EnemyTest, ARemovedCraftFiresOnAndItsBulletsAreParkedAtOnce) {
    scripted::now = 100;
    Enemy e = spawn(2, 0, 100, 200);  // fire delay 1000
    e.takeDamage(20);
    scripted::now = 300;
    e.update();
    ASSERT_EQ(666, e.orders);
    // lastFire is still 100 from the spawn, so the delay of 1000 is exceeded at 1101.
    scripted::now = 1101;
    e.update();
    EXPECT_EQ(1, e.nextBullet);
    // The shot leaves from the removed craft's place near y 1000000, far below 600, so the same
    // update that launches it also parks it.
    EXPECT_EQ(1410065407, e.bullets[0].x);
    EXPECT_EQ(99999999, e.bullets[0].y);
}
