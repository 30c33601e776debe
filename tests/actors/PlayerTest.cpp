// The user's fighter and the cruiser: set-up, hits and the gauge, charging,
// the guns, the patrol and removal after destruction.
#include <limits.h>

#include <string>

#include "ActorTest.h"

// Exercises Player objects directly, as the fighter that init builds and as the cruiser that
// setCraft(0) makes of it. takeDamage lowers the shield, moves the gauge and stamps deathTime on a
// fatal hit; update then handles charging, the patrol and removal, with scripted::now as its
// clock. fire places shots in the bullet slots, and updateBullets moves them. A slot counts as
// free while its y is negative, so tests free one by writing y themselves. Shield and gauge change
// together, and the gauge is held at -200.
typedef ActorTest PlayerTest;

static Player fighter() {
    Player p = zeroed<Player>();
    p.init();
    return p;
}

// init has to run first: setCraft(0) replaces the picture, place, size, shield and direction, but
// the slots, ammunition and charging icon come from init.
static Player cruiser() {
    Player p = fighter();
    p.setCraft(0);
    return p;
}

TEST_F(PlayerTest, InitMakesAFreshFighter) {
    Player p = zeroed<Player>();
    // These are set before init so that the last two checks can show that it does not clear them.
    p.charging = 1;
    p.chargeSteps = 3;
    p.init();
    EXPECT_EQ(350, p.x);
    EXPECT_EQ(540, p.y);
    EXPECT_EQ(50, p.width);
    EXPECT_EQ(50, p.height);
    EXPECT_EQ(100, p.shield);
    EXPECT_EQ(100, p.maxShield);
    EXPECT_EQ(3, p.heavyAmmo);
    EXPECT_EQ(666, p.direction);
    EXPECT_EQ(666, p.craft);
    EXPECT_EQ(0u, p.deathTime);
    EXPECT_STREQ("Graphics/player", p.sprite.source);
    EXPECT_EQ(2, p.sprite.frameCount);
    EXPECT_EQ(50, p.sprite.delay);
    EXPECT_STREQ("Graphics/sheildGaugeFull.bmp", p.shieldGauge.source);
    EXPECT_EQ(300, p.shieldGauge.delay);
    EXPECT_EQ(0, p.shieldGauge.x);
    EXPECT_EQ(570, p.shieldGauge.y);
    EXPECT_STREQ("Graphics/charging.bmp", p.chargingIcon.source);
    EXPECT_EQ(30, p.chargingIcon.x);
    EXPECT_EQ(-666, p.chargingIcon.y);
    const Bullet* slots[] = { &p.bullets[0], &p.bullets[1], &p.bullets[2], &p.heavyBullet };
    for (const Bullet* b : slots) {
        EXPECT_EQ(666, b->type);
        EXPECT_EQ(-666, b->x);
        EXPECT_EQ(-666, b->y);
    }
    // The game loop owns the charge key's state; init leaves it.
    EXPECT_EQ(1, p.charging);
    EXPECT_EQ(3, p.chargeSteps);
}

TEST_F(PlayerTest, SetCraftZeroMakesACruiserAndOtherValuesOnlyRecordTheCraft) {
    Player c = cruiser();
    EXPECT_EQ(0, c.craft);
    EXPECT_STREQ("Graphics/cruiser.bmp", c.sprite.source);
    EXPECT_EQ(1, c.sprite.frameCount);
    EXPECT_EQ(50, c.sprite.delay);
    EXPECT_EQ(200, c.x);
    EXPECT_EQ(400, c.y);
    EXPECT_EQ(150, c.width);
    EXPECT_EQ(200, c.height);
    EXPECT_EQ(300, c.shield);
    EXPECT_EQ(300, c.maxShield);
    EXPECT_EQ(1, c.direction);
    EXPECT_STREQ("Graphics/sheildGaugeFull.bmp", c.shieldGauge.source);
    EXPECT_EQ(0, c.shieldGauge.x);

    // Only craft 0 changes the set-up. With 7 the number is stored while picture, place, shield
    // and direction stay those of the fighter.
    Player f = fighter();
    f.setCraft(7);
    EXPECT_EQ(7, f.craft);
    EXPECT_STREQ("Graphics/player", f.sprite.source);
    EXPECT_EQ(350, f.x);
    EXPECT_EQ(100, f.shield);
    EXPECT_EQ(666, f.direction);
}

TEST_F(PlayerTest, HitsSetShieldGaugeAndPictures) {
    struct Case {
        bool isCruiser; int amount;
        int shield; int gaugeX;
        const char* gauge; int gaugeFrames;
        const char* picture; int pictureFrames;
        bool destroyed;
    };
    // The gauge moves two pixels per point on a fighter and one on a cruiser, so a cruiser's gauge
    // is at -200 with 100 points left. Exactly -200 keeps the normal picture; only a hit that
    // would pass it, such as 201 on a cruiser, brings the down picture. Even a hit of 0 replaces
    // the full picture.
    const Case cases[] = {
        { false,  10,  90,  -20, "Graphics/sheildGauge.bmp",     1, "Graphics/player",                    2, false },
        { false, 100,   0, -200, "Graphics/sheildGauge.bmp",     1, "Graphics/explosions/explosion",      2, true  },
        { false, 150, -50, -200, "Graphics/sheildGaugeDown",     2, "Graphics/explosions/explosion",      2, true  },
        { false,   0, 100,    0, "Graphics/sheildGauge.bmp",     1, "Graphics/player",                    2, false },
        { true,  100, 200, -100, "Graphics/sheildGauge.bmp",     1, "Graphics/cruiser.bmp",               1, false },
        { true,  200, 100, -200, "Graphics/sheildGauge.bmp",     1, "Graphics/cruiser.bmp",               1, false },
        { true,  201,  99, -200, "Graphics/sheildGaugeDown",     2, "Graphics/damagedCruiser.bmp",        1, false },
        { true,  300,   0, -200, "Graphics/sheildGaugeDown",     2, "Graphics/explosions/bigExplosion",   2, true  },
    };
    scripted::now = 4321;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.isCruiser ? "cruiser" : "fighter") + " hit for " +
                     std::to_string(c.amount));
        Player p = c.isCruiser ? cruiser() : fighter();
        p.takeDamage(c.amount);
        EXPECT_EQ(c.shield, p.shield);
        EXPECT_EQ(c.gaugeX, p.shieldGauge.x);
        EXPECT_STREQ(c.gauge, p.shieldGauge.source);
        EXPECT_EQ(c.gaugeFrames, p.shieldGauge.frameCount);
        EXPECT_STREQ(c.picture, p.sprite.source);
        EXPECT_EQ(c.pictureFrames, p.sprite.frameCount);
        EXPECT_EQ(c.destroyed ? 4321u : 0u, p.deathTime);
    }
}

TEST_F(PlayerTest, GaugeMovesOnlyByHitsAndKeepsItsPictureOnceOffScreen) {
    // Two hits of 60 on a fighter: the second takes the gauge past -200.
    Player p = fighter();
    p.takeDamage(60);
    EXPECT_EQ(-120, p.shieldGauge.x);
    // 120 points would put the gauge at -240, so it is held at -200, while the shield goes on to
    // -20.
    p.takeDamage(60);
    EXPECT_EQ(-200, p.shieldGauge.x);
    EXPECT_STREQ("Graphics/sheildGaugeDown", p.shieldGauge.source);
    // Below x 0 a further hit leaves the down picture in place.
    p.takeDamage(1);
    EXPECT_STREQ("Graphics/sheildGaugeDown", p.shieldGauge.source);
    EXPECT_EQ(-21, p.shield);
}

TEST_F(PlayerTest, HugeHitsAreHeldAtTheEndsOfTheIntRange) {
    Player p = fighter();
    p.takeDamage(INT_MAX);
    // The first hit still fits an int at 100 - INT_MAX; the second does not and must stop at
    // INT_MIN. The gauge needs its own limit, since it moves by twice the amount.
    EXPECT_EQ(100 - INT_MAX, p.shield);
    EXPECT_EQ(-200, p.shieldGauge.x);
    p.takeDamage(INT_MAX);
    EXPECT_EQ(INT_MIN, p.shield);
    EXPECT_EQ(-200, p.shieldGauge.x);

    // A negative amount (a rammer with negative health) raises the shield, held at the top.
    Player q = fighter();
    // INT_MIN has no positive counterpart in an int, so neither the subtraction from the shield
    // nor the doubling for the gauge may be done in plain int arithmetic.
    q.takeDamage(INT_MIN);
    EXPECT_EQ(INT_MAX, q.shield);
    EXPECT_EQ(INT_MAX, q.shieldGauge.x);
    EXPECT_EQ(0u, q.deathTime);
}

TEST_F(PlayerTest, RemovedOnlyMoreThan300msAfterTheLastFatalHit) {
    Player p = fighter();
    scripted::now = 5000;
    p.takeDamage(100);
    scripted::now = 5200;
    p.takeDamage(10);  // a second hit restarts the explosion and the wait
    EXPECT_EQ(5200u, p.deathTime);
    EXPECT_EQ(-1, p.sprite.curFrame);  // restarted: the animation waits for the next draw
    // Exactly 300 ms after the second hit the wreck is still there; removal needs 301. Counted
    // from the first hit at 5000, it would already be gone.
    scripted::now = 5500;
    p.update();
    EXPECT_EQ(0, p.dead);
    EXPECT_EQ(350, p.x);
    scripted::now = 5501;
    p.update();
    EXPECT_EQ(1, p.dead);
    EXPECT_EQ(-666, p.x);
    EXPECT_EQ(-666, p.y);
}

TEST_F(PlayerTest, ChargingRechargesOnePointEveryFifthStepUpToOneAboveFull) {
    Player p = fighter();
    p.takeDamage(10);
    p.chargeSteps = 0;
    p.charging = 1;
    for (int step = 1; step <= 60; step++) {
        p.update();
        SCOPED_TRACE("step " + std::to_string(step));
        // Recharging stops only when the shield is above its maximum, so a shield of exactly 100
        // still gains a point. From 90 that makes 11 points in 55 steps, ending at 101 with the
        // gauge at 2. The full picture returns only with that last point, not at gauge x 0.
        int points = step > 55 ? 11 : step / 5;
        EXPECT_EQ(90 + points, p.shield);
        EXPECT_EQ(-20 + 2 * points, p.shieldGauge.x);
        EXPECT_EQ(540, p.chargingIcon.y);
        EXPECT_STREQ(points == 11 ? "Graphics/sheildGaugeFull.bmp" : "Graphics/sheildGauge.bmp",
                     p.shieldGauge.source);
    }
    EXPECT_EQ(0, p.chargeSteps);  // above the maximum the count stands still
    // The icon follows the charging flag at the next update, so one more step is needed to park
    // it.
    p.charging = 0;
    p.update();
    EXPECT_EQ(-666, p.chargingIcon.y);
}

TEST_F(PlayerTest, ChargeStepsCarryOverWhenChargingStops) {
    Player p = fighter();
    p.takeDamage(10);
    p.charging = 1;
    for (int i = 0; i < 3; i++)
        p.update();
    p.charging = 0;
    p.update();
    // The update without charging neither counts nor clears the steps, so 3 + 2 steps make the
    // five needed for one point.
    EXPECT_EQ(3, p.chargeSteps);
    p.charging = 1;
    p.update();
    p.update();
    EXPECT_EQ(91, p.shield);
    EXPECT_EQ(0, p.chargeSteps);
}

TEST_F(PlayerTest, CruiserGaugeReturnsWhenRechargedPastOneHundred) {
    Player p = cruiser();
    p.direction = 3;  // hold it still
    // The hit leaves 99 points, which would place the gauge at -201, but it is held at -200. The
    // first recharged point must therefore not move it; otherwise it would run one pixel ahead of
    // the shield from then on.
    p.takeDamage(201);
    ASSERT_STREQ("Graphics/sheildGaugeDown", p.shieldGauge.source);
    p.charging = 1;
    for (int i = 0; i < 5; i++)
        p.update();
    EXPECT_EQ(100, p.shield);
    EXPECT_EQ(-200, p.shieldGauge.x);
    EXPECT_STREQ("Graphics/sheildGaugeDown", p.shieldGauge.source);
    for (int i = 0; i < 5; i++)
        p.update();
    // 101 of 300 points match a gauge at 101 - 300 = -199, and leaving -200 is what brings the
    // normal picture back.
    EXPECT_EQ(101, p.shield);
    EXPECT_EQ(-199, p.shieldGauge.x);
    EXPECT_STREQ("Graphics/sheildGauge.bmp", p.shieldGauge.source);
}

TEST_F(PlayerTest, ADeadCraftDoesNotRecharge) {
    Player p = fighter();
    p.takeDamage(100);
    scripted::now += 301;
    p.update();
    ASSERT_EQ(1, p.dead);
    p.charging = 1;
    for (int i = 0; i < 10; i++)
        p.update();
    EXPECT_EQ(0, p.shield);
    // The icon still appears while the key is held; being dead stops only the recharging.
    EXPECT_EQ(540, p.chargingIcon.y);
}

TEST_F(PlayerTest, MainGunUsesItsThreeSlotsInTurnAndWaitsForAFreeOne) {
    Player p = fighter();
    // The three shots leave from x 350 + 17 = 367, and nextBullet wraps to 0. The fourth call
    // finds slot 0 in flight and must neither fire nor advance the index.
    for (int i = 0; i < 4; i++)
        p.fire(1);
    for (int s = 0; s < 3; s++) {
        EXPECT_EQ(10, p.bullets[s].type);
        EXPECT_EQ(367, p.bullets[s].x);
        EXPECT_EQ(540, p.bullets[s].y);
    }
    EXPECT_EQ(0, p.nextBullet);
    // Slot 0 is still in flight: the fourth press did nothing.
    p.bullets[0].y = 200;
    // Moving the craft makes a wrongly reused slot visible, since a new shot would start at 117
    // instead of 367.
    p.x = 100;
    p.fire(1);
    EXPECT_EQ(367, p.bullets[0].x);
    EXPECT_EQ(0, p.nextBullet);
    // Spent on a hit, the slot fires again.
    p.bullets[0].y = -200;
    p.fire(1);
    EXPECT_EQ(117, p.bullets[0].x);
    EXPECT_EQ(540, p.bullets[0].y);
    EXPECT_EQ(1, p.nextBullet);
}

TEST_F(PlayerTest, GunLevelOneFiresTypeEleven) {
    Player p = fighter();
    p.gunLevel = 1;
    p.fire(1);
    EXPECT_EQ(11, p.bullets[0].type);
    EXPECT_EQ(20, p.bullets[0].damage);
    EXPECT_EQ(367, p.bullets[0].x);
    EXPECT_EQ(540, p.bullets[0].y);
}

TEST_F(PlayerTest, ThreeHeavyShotsPerLevelOneAtATime) {
    Player p = fighter();
    p.fire(2);
    EXPECT_EQ(20, p.heavyBullet.type);
    EXPECT_EQ(365, p.heavyBullet.x);
    EXPECT_EQ(2, p.heavyAmmo);
    p.fire(2);  // still in flight
    EXPECT_EQ(2, p.heavyAmmo);
    // Each pass ends the flight of the last shot by hand and fires the next, using up the
    // remaining two.
    for (int i = 0; i < 2; i++) {
        p.heavyBullet.y = -1;
        p.fire(2);
    }
    EXPECT_EQ(0, p.heavyAmmo);
    p.heavyBullet.y = -1;
    p.fire(2);
    EXPECT_EQ(0, p.heavyAmmo);
    // With no ammunition left the free slot stays at -1, so the call did not place a shot. Calling
    // init again reloads to 3.
    EXPECT_EQ(-1, p.heavyBullet.y);
    p.init();
    EXPECT_EQ(3, p.heavyAmmo);
}

TEST_F(PlayerTest, ChargingLocksTheGunsAndUnknownKindsDoNothing) {
    struct Case { bool isCruiser; int kind; int charging; };
    // The first four rows use valid kinds with charging on; the others use unknown kinds with
    // charging off, so each row has just one reason not to fire.
    const Case cases[] = {
        { false, 1, 1 }, { false, 2, 1 }, { true, 1, 1 }, { true, 2, 1 },
        { false, 3, 0 }, { false, 0, 0 }, { true, 3, 0 }, { true, -1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.isCruiser ? " cruiser" : " fighter"));
        Player p = c.isCruiser ? cruiser() : fighter();
        p.charging = c.charging;
        p.fire(c.kind);
        // Every slot must still be as init parked it, and neither the ammunition nor the turn of
        // the slots may change.
        const Bullet* slots[] = { &p.bullets[0], &p.bullets[1], &p.bullets[2], &p.heavyBullet };
        for (const Bullet* b : slots) {
            EXPECT_EQ(666, b->type);
            EXPECT_EQ(-666, b->y);
        }
        EXPECT_EQ(3, p.heavyAmmo);
        EXPECT_EQ(0, p.nextBullet);
    }
}

TEST_F(PlayerTest, CruiserGunsAlternateAndTheSalvoNeedsBothFree) {
    Player p = cruiser();
    p.direction = 3;  // the user's cruiser: twin guns, no patrol
    p.fire(1);
    p.fire(1);
    EXPECT_EQ(20, p.bullets[0].type);
    // Slot 0 fires from x + 80 and slot 1 from x + 50. Only these two take turns, so nextBullet
    // goes back to 0 after two shots.
    EXPECT_EQ(280, p.bullets[0].x);
    EXPECT_EQ(20, p.bullets[1].type);
    EXPECT_EQ(250, p.bullets[1].x);
    EXPECT_EQ(400, p.bullets[1].y);
    EXPECT_EQ(0, p.nextBullet);
    p.fire(1);  // slot 0 in flight
    EXPECT_EQ(0, p.nextBullet);
    p.bullets[0].y = -5;
    p.fire(1);
    EXPECT_EQ(280, p.bullets[0].x);
    EXPECT_EQ(1, p.nextBullet);
    EXPECT_EQ(666, p.bullets[2].type);  // the third slot is never used

    p.fire(2);  // slot 0 is in flight again: no salvo
    EXPECT_EQ(1, p.nextBullet);
    p.bullets[0].y = -5;
    p.bullets[1].y = -5;
    p.fire(2);
    // In a salvo the slots swap sides: slot 0 leaves at 250 and slot 1 at 280. It uses neither the
    // heavy slot nor its ammunition, and the next single shot starts with slot 0.
    EXPECT_EQ(250, p.bullets[0].x);
    EXPECT_EQ(280, p.bullets[1].x);
    EXPECT_EQ(400, p.bullets[0].y);
    EXPECT_EQ(0, p.nextBullet);
    EXPECT_EQ(666, p.heavyBullet.type);
    EXPECT_EQ(3, p.heavyAmmo);
    // Direction 3 must keep the cruiser in place, whereas direction 1 from setCraft would send it
    // on patrol.
    for (int i = 0; i < 20; i++)
        p.update();
    EXPECT_EQ(200, p.x);
}

TEST_F(PlayerTest, PatrollingCruiserTurnsAt402And98) {
    Player p = cruiser();
    int lowest = p.x, highest = p.x, turns = 0, lastDirection = p.direction;
    int turnedAt[3] = {0, 0, 0};
    // The cruiser moves two pixels a step, starting right from 200. It turns after 101 steps at
    // 402, after 152 more at 98 and after another 152 at 402, so 420 steps cover three turns.
    for (int step = 0; step < 420; step++) {
        p.update();
        if (p.direction != lastDirection) {
            // Guards the three-element array should the craft turn more often than expected.
            if (turns < 3)
                turnedAt[turns] = p.x;
            turns++;
            lastDirection = p.direction;
        }
        lowest = p.x < lowest ? p.x : lowest;
        highest = p.x > highest ? p.x : highest;
    }
    EXPECT_EQ(402, turnedAt[0]);
    EXPECT_EQ(98, turnedAt[1]);
    EXPECT_EQ(402, turnedAt[2]);
    EXPECT_EQ(98, lowest);
    EXPECT_EQ(402, highest);
    EXPECT_EQ(400, p.y);
}

TEST_F(PlayerTest, UpdateBulletsMovesAllFourSlots) {
    Player p = fighter();
    p.fire(1);
    p.fire(2);
    p.updateBullets();
    // The main shot rises 30 a step and the heavy one 25, both from y 540.
    EXPECT_EQ(510, p.bullets[0].y);
    EXPECT_EQ(515, p.heavyBullet.y);
    EXPECT_EQ(-666, p.bullets[1].y);  // parked type 666 does not move
}
