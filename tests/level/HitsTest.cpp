// The hit tests of one enemy slot: main gun, heavy shot, ramming and enemy fire
// against both ships, and the kill awards.
#include <limits.h>

#include "LevelFixture.h"

namespace {

class HitsTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        load(0);  // every slot parked, the user's fighter at (350, 540)
    }

    // Puts a craft into slot 0 at (x, y).
    Enemy& spawn(int craft, int x, int y) {
        Enemy& e = lvl.enemy[0];
        e.init(x, y);
        e.setCraft(craft);
        e.setOrders(0);
        return e;
    }

    // Launches main-gun bullet slot i at (x, y).
    Bullet& shoot(int i, int x, int y) {
        Bullet& b = lvl.player.bullets[i];
        b.init(10, x, y);
        return b;
    }
};

struct AwardCase {
    int craft;
    int points;
    const char* name;
};

const AwardCase awardCases[] = {
    {0, 10, "Target  Drone        "},
    {1, 100, "NC-1000 Pincer       "},
    {2, 200, "XC-2000 Killer       "},
    {3, 300, "DD-0666 Demon        "},
    {4, 50, "NOY-018 Seeker Mine  "},
    {5, 400, "NEO-911 Cosmic       "},
    {6, 100, "OO-5051 Banisher     "},
    {7, 500, "XC-3000 Shark        "},
    {11, 10, "Asteroid             "},
    {100, 1000, "The MaSTAR (BOSS)    "},
    {999, 2000, "Drevak 1 (BOSS)    "},
    {8, 0, "Unknown Craft        "},   // a craft with no row of its own
    {505, 0, "Unknown Craft        "}, // the cruiser is never worth points
};

} // namespace

TEST_F(HitsTest, MainGunKillScoresAndNamesTheCraft) {
    for (const AwardCase& c : awardCases) {
        SCOPED_TRACE(c.craft);
        lvl.score = 1000;
        strcpy(lvl.lastKill, "none");
        Enemy& e = spawn(c.craft, 300, 200);
        e.health = 5;
        Bullet& b = shoot(0, 295, 190);  // reaches even the cruiser's zero-size box
        lvl.hitTests(0);
        EXPECT_NE(0u, e.deathTime);
        EXPECT_EQ(-200, b.y);
        EXPECT_EQ(1000 + c.points, lvl.score);
        EXPECT_STREQ(c.name, lvl.lastKill);
        EXPECT_EQ(c.craft == 999 ? 19u : 21u, strlen(lvl.lastKill));
    }
}

// The award table follows the craft table: a craft type added without its
// award row would score nothing as "Unknown Craft".
TEST_F(HitsTest, EveryCraftTypeButTheCruiserHasAnAwardRowOfItsOwn) {
    const int cruiser = 505;
    for (int row = 0; row < craftTypeCount; row++) {
        int craft = craftOfRow(row);
        SCOPED_TRACE(craft);
        const KillAward& award = killAward(craft);
        if (craft == cruiser) {
            EXPECT_EQ(0, award.points);
            EXPECT_STREQ("Unknown Craft        ", award.name);
        } else {
            EXPECT_EQ(craft, award.craft);
            EXPECT_GT(award.points, 0);
            EXPECT_STRNE("Unknown Craft        ", award.name);
        }
    }
}

TEST_F(HitsTest, DamagingHitSpendsTheBulletWithoutAward) {
    Enemy& e = spawn(0, 300, 200);  // a Target Drone, 20 health
    Bullet& b = shoot(1, 300, 200);  // damage 10
    lvl.hitTests(0);
    EXPECT_EQ(10, e.health);
    EXPECT_EQ(0u, e.deathTime);
    EXPECT_EQ(-200, b.y);
    EXPECT_EQ(0, lvl.score);
    EXPECT_STREQ("none", lvl.lastKill);
}

TEST_F(HitsTest, TwentyDamageDestroysATargetDrone) {
    spawn(0, 300, 200);
    Bullet& b = shoot(2, 300, 200);
    b.damage = 20;
    lvl.hitTests(0);
    EXPECT_EQ(10, lvl.score);
    EXPECT_STREQ("Target  Drone        ", lvl.lastKill);
}

TEST_F(HitsTest, EachKillIsAwardedOnce) {
    Enemy& e = spawn(1, 300, 200);  // 20 health
    Bullet& first = shoot(0, 300, 200);
    Bullet& second = shoot(1, 305, 205);
    first.damage = second.damage = 20;
    lvl.hitTests(0);
    EXPECT_EQ(-200, first.y);
    EXPECT_EQ(205, second.y);  // the wreck is no longer hit: the bullet flies on
    EXPECT_EQ(0, e.health);
    EXPECT_EQ(100, lvl.score);
}

TEST_F(HitsTest, ExplodingEnemyIsNotHit) {
    Enemy& e = spawn(1, 300, 200);
    e.takeDamage(100);
    ASSERT_NE(0u, e.deathTime);
    int health = e.health;
    Bullet& b = shoot(0, 300, 200);
    Bullet& heavy = lvl.player.heavyBullet;
    heavy.init(20, 300, 200);
    lvl.hitTests(0);
    EXPECT_EQ(200, b.y);
    EXPECT_EQ(200, heavy.y);
    EXPECT_EQ(health, e.health);
    EXPECT_EQ(0, lvl.score);
}

namespace {

struct BoxCase {
    int bx, by;  // bullet corner against a 50 by 50 craft at (300, 200)
    bool hit;
};

const BoxCase boxCases[] = {
    {300, 200, true},
    {285, 200, false},  // right edge of the bullet on the craft's left edge
    {286, 200, true},
    {349, 200, true},
    {350, 200, false},
    {300, 170, false},  // bottom of the bullet on the craft's top
    {300, 171, true},
    {300, 249, true},
    {300, 250, false},
    {286, 171, true},   // corner to corner
    {285, 170, false},
};

} // namespace

TEST_F(HitsTest, BulletBoxIsFifteenByThirty) {
    for (const BoxCase& c : boxCases) {
        SCOPED_TRACE(testing::Message() << c.bx << ", " << c.by);
        Enemy& e = spawn(1, 300, 200);
        Bullet& b = shoot(0, c.bx, c.by);
        lvl.hitTests(0);
        EXPECT_EQ(c.hit ? 10 : 20, e.health);
        EXPECT_EQ(c.hit ? -200 : c.by, b.y);
    }
}

TEST_F(HitsTest, CruiserHasAZeroSizeBox) {
    const BoxCase cases[] = {
        // against the cruiser's corner at (300, 100)
        {286, 71, true},
        {299, 99, true},
        {285, 71, false},
        {300, 71, false},
        {286, 70, false},
        {286, 100, false},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << ", " << c.by);
        Enemy& e = spawn(505, 300, 100);
        ASSERT_EQ(0, e.width);
        ASSERT_EQ(0, e.height);
        Bullet& b = shoot(0, c.bx, c.by);
        lvl.hitTests(0);
        EXPECT_EQ(c.hit ? 9989 : 9999, e.health);
        EXPECT_EQ(c.hit ? -200 : c.by, b.y);
        EXPECT_EQ(0u, e.deathTime);
        EXPECT_EQ(0, lvl.score);
    }
}

TEST_F(HitsTest, HeavyShotKillGivesNoPoints) {
    lvl.score = 300;
    strcpy(lvl.lastKill, "XC-2000 Killer       ");
    Enemy& e = spawn(3, 300, 200);
    Bullet& heavy = lvl.player.heavyBullet;
    heavy.init(20, 300, 200);  // damage 100
    lvl.hitTests(0);
    EXPECT_EQ(-80, e.health);
    EXPECT_NE(0u, e.deathTime);
    EXPECT_EQ(-200, heavy.y);
    EXPECT_EQ(300, lvl.score);
    EXPECT_STREQ("XC-2000 Killer       ", lvl.lastKill);
}

TEST_F(HitsTest, RammingHurtsBothAndGivesNoPoints) {
    Enemy& e = spawn(1, 360, 520);  // overlaps the fighter at (350, 540)
    e.health = 15;
    lvl.hitTests(0);
    EXPECT_EQ(85, lvl.player.shield);
    EXPECT_EQ(15 - 2000, e.health);
    EXPECT_NE(0u, e.deathTime);
    EXPECT_EQ(0, lvl.score);
    EXPECT_STREQ("none", lvl.lastKill);

    // A wreck does not ram again.
    lvl.hitTests(0);
    EXPECT_EQ(85, lvl.player.shield);
}

TEST_F(HitsTest, MainGunComesBeforeRamming) {
    spawn(1, 350, 500);  // on the fighter
    shoot(0, 350, 500).damage = 20;
    lvl.hitTests(0);
    EXPECT_EQ(100, lvl.player.shield);
    EXPECT_EQ(100, lvl.score);
}

namespace {

struct RamCase {
    int px, py;  // the fighter (50 by 50) against a boss (150 by 150) at (300, 100)
    bool rams;
};

const RamCase ramCases[] = {
    {300, 100, true},
    {349, 149, true},   // the corner's last pixel
    {350, 100, false},  // inside the boss picture, outside its ramming corner
    {300, 150, false},
    {400, 200, false},  // the middle of the boss
    {251, 51, true},
    {250, 100, false},
    {300, 50, false},
};

} // namespace

TEST_F(HitsTest, BossRamsOnlyWithItsTopLeftCorner) {
    for (const RamCase& c : ramCases) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        load(0);
        Enemy& boss = spawn(100, 300, 100);
        ASSERT_EQ(150, boss.width);
        lvl.player.x = c.px;
        lvl.player.y = c.py;
        lvl.hitTests(0);
        EXPECT_EQ(c.rams ? -300 : 100, lvl.player.shield);
        EXPECT_EQ(c.rams ? 400 - 2000 : 400, boss.health);
    }
}

TEST_F(HitsTest, EnemyBulletsHitThePlayerEvenFromAWreck) {
    Enemy& e = spawn(1, 100, 100);
    e.takeDamage(100);  // destroyed: its bullets still count
    e.bullets[0].init(1, 360, 520);  // damage 10, overlapping the fighter
    e.bullets[1].init(1, 500, 520);  // beside it
    e.bullets[2].init(1, 336, 561);  // corner to corner
    lvl.hitTests(0);
    EXPECT_EQ(80, lvl.player.shield);
    EXPECT_EQ(9999, e.bullets[0].y);
    EXPECT_EQ(520, e.bullets[1].y);
    EXPECT_EQ(9999, e.bullets[2].y);
}

TEST_F(HitsTest, AllyIsRammedAndShotButNeverShoots) {
    load(2);  // the cruiser ally at (200, 400), 150 by 200
    Enemy& e = spawn(1, 250, 450);
    e.bullets[0].init(1, 300, 500);
    lvl.ally.bullets[0].init(20, 250, 450);  // the ally's own gun over the enemy
    lvl.hitTests(0);
    EXPECT_EQ(300 - 20 - 10, lvl.ally.shield);
    EXPECT_EQ(9999, e.bullets[0].y);
    EXPECT_EQ(450, lvl.ally.bullets[0].y);
    EXPECT_EQ(100, lvl.player.shield);
    EXPECT_EQ(20 - 2000, e.health);  // from the ram only
    EXPECT_EQ(0, lvl.score);
}

TEST_F(HitsTest, ScoreStopsAtItsLargestValue) {
    lvl.score = INT_MAX - 5;
    Enemy& e = spawn(0, 300, 200);
    e.health = 1;
    shoot(0, 300, 200);
    lvl.hitTests(0);
    EXPECT_EQ(INT_MAX, lvl.score);
}
