// Bullet slots: the type table, movement, parking below the screen.
#include <limits.h>
#include <string.h>

#include <string>

#include <SDL.h>

#include "ActorTest.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

// Checks a Bullet slot from outside: each test launches it with init, steps it with update and
// compares its fields with positions worked out by hand. Slots start either zero-filled or with
// the leftovers of an earlier type, so that the fields init sets can be told from those it leaves
// alone. The fixture resets the scripted clock before each test; the last test then moves it on by
// hand between draws, and needs real picture files, which it writes to a temporary folder.
typedef ActorTest BulletTest;

// Where update puts a bullet that has gone below y 600. Both values are past the 16-bit range draw
// accepts, so a parked bullet is never copied to the screen, and its y keeps it parked at later
// updates.
static const int parkedX = 1410065407;
static const int parkedY = 99999999;

// A slot that has had some earlier type: what "unchanged" must keep.
static Bullet usedSlot() {
    Bullet b = zeroed<Bullet>();
    // Speed 7, three frames and this name belong to no type in the table, so finding them after
    // init shows that init left them alone.
    b.speed = 7;
    b.damage = 3;
    b.sprite.source = "earlier";
    b.sprite.frameCount = 3;
    return b;
}

TEST_F(BulletTest, InitAppliesTheTypeTableAndUpdateMovesByIt) {
    struct Case {
        int type;
        const char* source; int frames;
        int speed, damage;
        int x, y;             // after init(type, 100, 300)
        int xMoved, yMoved;   // after one update
        int ySecond;          // after a second update
    };
    // Type 1 adds its speed to y (300, 320, 340) and type 10 subtracts it (300, 270, 240). Type 0
    // ignores the launch position and stands at y 4000, so its first update parks it. Type 15 has
    // a speed but stays put, and 999 replaces only x.
    const Case cases[] = {
        {   0, "Graphics/weapons/bullet.bmp",       1,  0,  3,    4000, 4000, parkedX, parkedY, parkedY },
        {   1, "Graphics/weapons/bullet.bmp",       1, 20, 10,     100,  300, 100, 320, 340 },
        {   2, "Graphics/weapons/boss1bullet.bmp",  1,  5, 40,     100,  300, 100, 305, 310 },
        {  10, "Graphics/weapons/Pbullet0.bmp",     1, 30, 10,     100,  300, 100, 270, 240 },
        {  11, "Graphics/weapons/Pbullet1.bmp",     1, 30, 20,     100,  300, 100, 270, 240 },
        {  15, "Graphics/weapons/rocket.bmp",       1, 20, 100,    100,  300, 100, 300, 300 },
        {  20, "Graphics/weapons/cruiserBullet",    2, 25, 100,    100,  300, 100, 275, 250 },
        { 100, "Graphics/weapons/boss1bullet.bmp",  1, 25, 20,     100,  300, 100, 325, 350 },
        { 999, "earlier",                           3,  7,  3, 9999999,  300, 9999999, 300, 300 },
        {  66, "earlier",                           3,  7,  3,     100,  300, 100, 300, 300 },
        { 666, "earlier",                           3,  7,  3,     100,  300, 100, 300, 300 },
        {  -1, "earlier",                           3,  7,  3,     100,  300, 100, 300, 300 },
        {   3, "earlier",                           3,  7,  3,     100,  300, 100, 300, 300 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        Bullet b = usedSlot();
        b.init(c.type, 100, 300);
        EXPECT_EQ(c.type, b.type);
        EXPECT_STREQ(c.source, b.sprite.source);
        EXPECT_EQ(c.frames, b.sprite.frameCount);
        EXPECT_EQ(c.speed, b.speed);
        EXPECT_EQ(c.damage, b.damage);
        EXPECT_EQ(c.x, b.x);
        EXPECT_EQ(c.y, b.y);
        b.update();
        EXPECT_EQ(c.xMoved, b.x);
        EXPECT_EQ(c.yMoved, b.y);
        b.update();
        EXPECT_EQ(c.xMoved, b.x);
        EXPECT_EQ(c.ySecond, b.y);
    }
}

TEST_F(BulletTest, ParkedOnlyOncePastTheBottomEdge) {
    struct Case { int startY; int x; int y; };
    // The limit is tested after the move: with type 1's speed of 20, 580 becomes 600 and stays,
    // while 581 becomes 601 and is parked.
    const Case cases[] = {
        { 580, 40, 600 },          // exactly 600 stays in play
        { 581, parkedX, parkedY }, // 601 is gone
        { 590, parkedX, parkedY }, // 610, parked in the same update
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from y " + std::to_string(c.startY));
        Bullet b = zeroed<Bullet>();
        b.init(1, 40, c.startY);
        b.update();
        EXPECT_EQ(c.x, b.x);
        EXPECT_EQ(c.y, b.y);
    }
}

TEST_F(BulletTest, UnmovingTypesAreParkedOnlyBelowTheScreen) {
    // A type 999 launch below the edge is parked at once; one inside stays.
    Bullet b = zeroed<Bullet>();
    b.init(999, 5, 601);
    b.update();
    EXPECT_EQ(parkedX, b.x);
    EXPECT_EQ(parkedY, b.y);
    // Launching again brings a parked slot back into play.
    b.init(999, 5, 600);
    for (int i = 0; i < 10; i++)
        b.update();
    EXPECT_EQ(9999999, b.x);
    EXPECT_EQ(600, b.y);
}

TEST_F(BulletTest, FriendlyBulletsRiseOnAboveTheScreen) {
    Bullet b = zeroed<Bullet>();
    b.init(10, 0, 10);
    b.update();
    EXPECT_EQ(-20, b.y);
    b.update();
    EXPECT_EQ(-50, b.y);
    EXPECT_EQ(0, b.x);
}

TEST_F(BulletTest, ARisingBulletStopsAtTheLowestInt) {
    Bullet b = zeroed<Bullet>();
    b.init(20, 0, 0);
    // One step of 25 from here would pass INT_MIN, and signed overflow is undefined in C++, so y
    // has to stop at the limit.
    b.y = INT_MIN + 10;
    b.update();
    EXPECT_EQ(INT_MIN, b.y);
    b.update();
    EXPECT_EQ(INT_MIN, b.y);
}

TEST_F(BulletTest, SetTargetStoresItsValue) {
    Bullet b = zeroed<Bullet>();
    b.init(15, 0, 0);
    b.setTarget(321);
    EXPECT_EQ(321, b.target);
    b.update();
    EXPECT_EQ(0, b.y);  // no movement rule reads the target
}

// Writes a tiny BMP (a 4x4 picture of its own colour) for each name under dir.
static void writePictures(const std::string& dir, const char* const* names, int count) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test's own null
    // checks on the frames then stop it.
    for (int i = 0; i < count; i++)
        ASSERT_TRUE(testenv::writeSolidBmp(dir + "/" + names[i], 4, 4, (10 * i) << 16 | 200 << 8 | 30));
}

struct TwoFrameRun {
    Bullet bullet;
    int framesShown[4];
};

static void launchAndDraw(void* arg) {
    TwoFrameRun& run = *(TwoFrameRun*)arg;
    // init loads the pictures by relative names, so it has to run inside the folder they were
    // written to.
    run.bullet.init(20, 100, 300);
    for (int i = 0; i < 4; i++) {
        draw(run.bullet.sprite, run.bullet.x, run.bullet.y);
        run.framesShown[i] = run.bullet.sprite.curFrame;
        scripted::now += 1;
    }
}

TEST_F(BulletTest, TheHeavyBulletAlternatesItsFramesAtEveryDrawing) {
    std::string dir = testenv::makeTempDir();
    ASSERT_FALSE(dir.empty());
    const char* const pictures[] = {
        "Graphics/weapons/cruiserBullet1.bmp", "Graphics/weapons/cruiserBullet2.bmp" };
    writePictures(dir, pictures, 2);
    TwoFrameRun run;
    memset(&run, 0, sizeof run);
    testenv::inDir(dir, launchAndDraw, &run);
    // draw advances curFrame even when a picture is null, so the frame sequence alone would not
    // show that the files were loaded.
    ASSERT_NE(nullptr, run.bullet.sprite.frames[0]);
    ASSERT_NE(nullptr, run.bullet.sprite.frames[1]);
    EXPECT_EQ(0, run.bullet.sprite.delay);  // the bullet never sets a frame delay
    // The first draw only starts the animation, at frame 0. With a delay of 0, each later draw
    // finds the clock at least 1 ms past lastTick and changes frame.
    const int expected[4] = { 0, 1, 0, 1 };
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(expected[i], run.framesShown[i]) << "draw " << i;
}
