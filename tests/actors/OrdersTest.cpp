// Movement by orders: positions over steps for each pattern, and the bounds
// that keep long-running crafts from overflowing.
#include <limits.h>

#include <string>

#include "ActorTest.h"

// Drives single Enemy objects step by step and checks where each orders number takes them. A craft
// is built from zeroed memory with init, setCraft, setSpeed and setOrders, and each later update
// call is one step. The working state of a pattern sits in param1 to param4, whose meaning changes
// with the orders: bounds, speeds, a loop count or a home x. Where setOrders leaves a direction
// flag alone, the caller's value decides which way the craft starts. The clock does not advance
// here, so nothing depends on elapsed time.
typedef ActorTest OrdersTest;

// A craft that never fires in these tests (the mine's 6666666 ms delay, and the
// clock stands still), with the given orders and speed.
static Enemy ordered(int orders, int x, int y, int speed) {
    Enemy e = zeroed<Enemy>();
    e.init(x, y);
    e.setCraft(4);
    e.setSpeed(speed);
    e.setOrders(orders);
    return e;
}

TEST_F(OrdersTest, StraightOrdersMoveByTheirSpeed) {
    struct Case { int orders; int dx; int dy; };
    const Case cases[] = {
        {   0,  0,  7 },
        {   1,  7,  7 },
        {   2, -7,  7 },
        {   4,  0,  7 },  // above y 400 orders 4 fall like orders 0
        {  10,  0,  7 },
        {  42,  0,  0 },  // unknown orders stand still
        {  -1,  0,  0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orders " + std::to_string(c.orders));
        // Three steps of 7 from y 100 end at 121, far above y 400, so orders 4 have not yet
        // changed behaviour; the unchanged health of 20 confirms it.
        Enemy e = ordered(c.orders, 300, 100, 7);
        for (int step = 1; step <= 3; step++) {
            e.update();
            EXPECT_EQ(300 + step * c.dx, e.x);
            EXPECT_EQ(100 + step * c.dy, e.y);
        }
        EXPECT_EQ(20, e.health);
    }
}

// setOrders itself moves the craft away, before any update, and later steps must not move it back
// although its speed is 7.
TEST_F(OrdersTest, RemovalOrdersParkTheCraftAtOnce) {
    Enemy e = ordered(666, 300, 100, 7);
    EXPECT_EQ(1000000, e.x);
    EXPECT_EQ(1000000, e.y);
    e.update();
    EXPECT_EQ(1000000, e.x);
    EXPECT_EQ(1000000, e.y);
}

TEST_F(OrdersTest, WeaveTurnsPastItsBounds) {
    Enemy e = zeroed<Enemy>();
    e.param3 = 0;  // left first: setOrders leaves the direction flag as it was
    e.init(200, 0);
    e.setCraft(4);
    e.setSpeed(10);
    e.setOrders(3);
    EXPECT_EQ(200, e.param1);
    EXPECT_EQ(260, e.param2);
    // The bounds are the starting x and 60 more. The craft turns only once it is past one: it runs
    // through 200 and 260 and reverses at 190 and 270.
    const int xs[] = { 190, 200, 210, 220, 230, 240, 250, 260, 270,
                       260, 250, 240, 230, 220, 210, 200, 190, 200, 210 };
    int step = 0;
    for (int x : xs) {
        e.update();
        step++;
        EXPECT_EQ(x, e.x) << "step " << step;
        EXPECT_EQ(10 * step, e.y);
    }

    // A flag of 1 starts the weave to the right and survives both init and setOrders. Speed may be
    // set after the orders, since the bounds do not depend on it.
    Enemy right = zeroed<Enemy>();
    right.param3 = 1;
    right.init(200, 0);
    right.setOrders(3);
    right.setSpeed(10);
    right.update();
    EXPECT_EQ(210, right.x);
}

// The sideways speed falls from 20 to -21, climbs to 21 and drops back to 20: 41 + 42 + 1 = 84
// steps. The speeds cancel out over that cycle, so x returns to 400 with both parameters as they
// began.
TEST_F(OrdersTest, SwayReturnsHomeAfterEightyFourSteps) {
    Enemy e = ordered(5, 400, 0, 3);
    e.param2 = 5;  // setOrders sets it again
    e.setOrders(5);
    EXPECT_EQ(20, e.param1);
    EXPECT_EQ(0, e.param2);
    int lowest = 0, highest = 0;
    const int firstXs[] = { 420, 439, 457 };
    for (int step = 1; step <= 84; step++) {
        // Read before update, because a step moves by the current speed and then changes it: 400 +
        // 20 = 420, + 19 = 439, + 18 = 457.
        int speedUsed = e.param1;
        lowest = speedUsed < lowest ? speedUsed : lowest;
        highest = speedUsed > highest ? speedUsed : highest;
        e.update();
        if (step <= 3) {
            EXPECT_EQ(firstXs[step - 1], e.x) << "step " << step;
        }
    }
    EXPECT_EQ(-21, lowest);
    EXPECT_EQ(21, highest);
    EXPECT_EQ(400, e.x);
    EXPECT_EQ(84 * 3, e.y);
    EXPECT_EQ(20, e.param1);
    EXPECT_EQ(0, e.param2);
}

TEST_F(OrdersTest, JitterFallsOrJumpsSidewaysAndUp) {
    Enemy e = ordered(6, 400, 0, 5);
    int jumps = 0, falls = 0;
    for (int step = 0; step < 600; step++) {
        int x = e.x, y = e.y;
        e.update();
        ASSERT_GE(e.param1, 0);
        ASSERT_LE(e.param1, 5);
        // The value update leaves in param1 tells which way the step went: 0 is a jump by param3
        // sideways and 15 up, 1 to 5 a fall of 10. The old position is saved first so that either
        // move can be measured.
        if (e.param1 == 0) {
            jumps++;
            EXPECT_GE(e.param3, -110);
            EXPECT_LE(e.param3, 109);
            EXPECT_EQ(x + e.param3, e.x);
            EXPECT_EQ(y - 15, e.y);
        } else {
            falls++;
            EXPECT_EQ(x, e.x);
            EXPECT_EQ(y + 10, e.y);
        }
    }
    EXPECT_GT(jumps, 0);
    EXPECT_GT(falls, jumps);
}

TEST_F(OrdersTest, LoopsLastFiftyOneStepsAndEndWhereTheyBegan) {
    struct Case { int orders; int side; };
    const Case cases[] = { { 7, 1 }, { 8, -1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE("orders " + std::to_string(c.orders));
        Enemy e = ordered(c.orders, 300, 50, 9);
        // param1 is the downward speed, param2 the sideways speed, param3 the number of the
        // current loop and param4 the x to return to.
        EXPECT_EQ(25, e.param1);
        EXPECT_EQ(30 * c.side, e.param2);
        EXPECT_EQ(1, e.param3);
        EXPECT_EQ(300, e.param4);
        e.update();
        EXPECT_EQ(300 + 30 * c.side, e.x);
        EXPECT_EQ(75, e.y);
        int farthest = 0, deepest = 0;
        for (int loop = 1; loop <= 4; loop++) {
            // The first loop starts at step 2 because the update above was its first step.
            for (int step = loop == 1 ? 2 : 1; step <= 51; step++) {
                e.update();
                if ((e.x - 300) * c.side > farthest)
                    farthest = (e.x - 300) * c.side;
                if (e.y - 50 > deepest)
                    deepest = e.y - 50;
                // Sideways speeds 30 down to -19 add up to 275 after 50 steps. One more step of
                // -20 would give 255, so step 51 has to put x back to param4 instead. The vertical
                // speeds 25 down to -25 cancel out by themselves.
                if (step == 50) {
                    EXPECT_EQ(300 + 275 * c.side, e.x) << "loop " << loop;
                }
            }
            EXPECT_EQ(300, e.x) << "loop " << loop;
            EXPECT_EQ(50, e.y) << "loop " << loop;
            EXPECT_EQ(loop + 1, e.param3);
        }
        // The farthest point is where the speed runs out: 30 + 29 + ... + 1 = 465 sideways, and 25
        // + 24 + ... + 1 = 325 down.
        EXPECT_EQ(465, farthest);
        EXPECT_EQ(325, deepest);
        // After four loops the craft leaves downwards, its sideways speed still changing.
        for (int step = 1; step <= 5; step++) {
            e.update();
            EXPECT_EQ(50 + 25 * step, e.y);
            EXPECT_EQ(25, e.param1);
        }
        EXPECT_EQ((30 - 5) * c.side, e.param2);
    }
}

TEST_F(OrdersTest, ALoopingCraftLeftAloneIsHeldAtTheEdgeOfTheIntRange) {
    // Its sideways speed grows by one each step, so x grows with the square of
    // the steps; it must stop at the lowest int, not wrap.
    Enemy e = ordered(7, 300, 50, 9);
    for (int step = 0; step < 100000; step++)
        e.update();
    EXPECT_EQ(INT_MIN, e.x);
    // Four loops take 4 * 51 = 204 steps and end at y 50; every later step adds 25. That total
    // still fits an int, so only x reaches its limit.
    EXPECT_EQ(50 + 25 * (100000 - 204), e.y);
    e.update();
    EXPECT_EQ(INT_MIN, e.x);
}

TEST_F(OrdersTest, TrackingClosesOnTheTargetByTwoPixels) {
    struct Case { int targetX; int x; };
    const Case cases[] = {
        { -888, 300 },  // no target: straight down
        {  300, 298 },  // on target: it steps left
        {  500, 302 },
        {  100, 298 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("target " + std::to_string(c.targetX));
        Enemy e = ordered(9, 300, 0, 6);
        e.targetX = c.targetX;
        e.update();
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(6, e.y);
    }
    // An x below the target steps right and any other x steps left, so the craft never rests on
    // the target but swings between 300 and 298.
    Enemy e = ordered(9, 294, 0, 6);
    e.targetX = 300;
    const int xs[] = { 296, 298, 300, 298, 300, 298 };
    for (int x : xs) {
        e.update();
        EXPECT_EQ(x, e.x);
    }
}

TEST_F(OrdersTest, BossesAndTheCruiserKeepToTheirStations) {
    struct Case {
        int orders; int x, y, speed;
        int minX, maxX, minY, maxY;  // over the run, after the entry
        int settledY;                // -1: the boss bobs
    };
    const Case cases[] = {
        { 100, 300, -150,  5,  95, 505,  50,  50,  50 },
        { 100, 299, -150,  5,  99, 504,  50,  50,  50 },  // turns on reaching 99
        { 999, 300,    0, 10,  90, 510, -10, 110,  -1 },
        { 505, 300, -200,  8, 300, 300, 200, 200, 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orders " + std::to_string(c.orders));
        Enemy e = zeroed<Enemy>();  // direction flags 0: left first, up first
        e.init(c.x, c.y);
        e.setCraft(4);
        e.setSpeed(c.speed);
        e.setOrders(c.orders);
        // The longest entry is from y -200 to 200 at speed 8, which takes 50 steps, so 60 steps
        // bring each craft to its station before the ranges are measured.
        for (int step = 0; step < 60; step++)
            e.update();
        int minX = e.x, maxX = e.x, minY = e.y, maxY = e.y;
        // The slowest patrol, 95 to 505 and back at speed 5, takes 164 steps, so 400 steps show
        // both ends of every range.
        for (int step = 0; step < 400; step++) {
            e.update();
            minX = e.x < minX ? e.x : minX;
            maxX = e.x > maxX ? e.x : maxX;
            minY = e.y < minY ? e.y : minY;
            maxY = e.y > maxY ? e.y : maxY;
            if (c.settledY >= 0) {
                ASSERT_EQ(c.settledY, e.y);
            }
        }
        EXPECT_EQ(c.minX, minX);
        EXPECT_EQ(c.maxX, maxX);
        EXPECT_EQ(c.minY, minY);
        EXPECT_EQ(c.maxY, maxY);
    }
}

TEST_F(OrdersTest, TheFirstBossDescendsThenPatrols) {
    Enemy e = ordered(100, 300, -150, 5);
    e.param3 = 0;
    for (int step = 1; step <= 40; step++) {
        e.update();
        EXPECT_EQ(-150 + 5 * step, e.y);
        EXPECT_EQ(300 - 5 * step, e.x);
    }
    // The craft already moves sideways while it descends. Step 40 reaches y 50, and from there y
    // must hold.
    e.update();
    EXPECT_EQ(50, e.y);
}

TEST_F(OrdersTest, SelfDestructBelowTheLineStopsHealthAtTheLowestInt) {
    Enemy e = ordered(4, 100, 395, 10);
    e.update();
    EXPECT_EQ(405, e.y);
    EXPECT_EQ(20 - 6666666, e.health);
    EXPECT_EQ(1000u, e.deathTime);
    EXPECT_STREQ("Graphics/explosions/explosion", e.sprite.source);
    // The clock stands still, so the wreck is never removed and keeps falling.
    int last = e.health;
    // Each step below the line takes another 6666666 health, so the int range runs out after about
    // 323 steps. A wrap would make health jump up, which the comparison with the last value
    // catches.
    for (int step = 0; step < 400; step++) {
        e.update();
        ASSERT_LE(e.health, last);
        last = e.health;
    }
    EXPECT_EQ(INT_MIN, e.health);
    EXPECT_EQ(4, e.orders);
}

TEST_F(OrdersTest, SetOrdersLeavesTheParametersItDoesNotPrepare) {
    // Direction flags for orders 100 and 999 are among the values kept, so a craft given new
    // orders carries on with whatever its old ones left there. Four different values also reveal a
    // swap.
    const int untouched[] = { 0, 1, 2, 4, 6, 9, 10, 100, 505, 999, 666, 12345 };
    for (int orders : untouched) {
        SCOPED_TRACE("orders " + std::to_string(orders));
        Enemy e = zeroed<Enemy>();
        e.init(300, 100);
        e.param1 = 1; e.param2 = 2; e.param3 = 3; e.param4 = 4;
        e.setOrders(orders);
        EXPECT_EQ(orders, e.orders);
        EXPECT_EQ(1, e.param1);
        EXPECT_EQ(2, e.param2);
        EXPECT_EQ(3, e.param3);
        EXPECT_EQ(4, e.param4);
    }
    Enemy weave = zeroed<Enemy>();
    weave.init(300, 100);
    weave.param3 = 3; weave.param4 = 4;
    weave.setOrders(3);
    EXPECT_EQ(3, weave.param3);
    EXPECT_EQ(4, weave.param4);
    Enemy sway = zeroed<Enemy>();
    sway.param3 = 3; sway.param4 = 4;
    sway.setOrders(5);
    EXPECT_EQ(3, sway.param3);
    EXPECT_EQ(4, sway.param4);
}
