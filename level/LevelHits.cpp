// Hits between one enemy slot and the two ships with their bullets, and the
// points and name awarded for each kill by the user's main gun.
#include "level/Level.h"

#include <limits.h>
#include <stdio.h>

namespace {

const int ramSize = 50;       // an enemy rams with its top-left 50 by 50 corner only
const int spentShot = -200;   // the user's spent bullet: above the top edge, slot free
const int spentEnemyShot = 9999;  // below the bottom edge, parked at its next update
const int ramDamage = 2000;   // what ramming a ship does to the enemy

// Every craft type has a row of its own but the cruiser (craft 505), which
// gives no score.
const int knownCrafts = craftTypeCount - 1;

static const KillAward killAwards[] = {
    // craft  points  name shown (blank-padded to a fixed column)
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
    // Any other craft (its craft column is not read).
    {-1, 0, "Unknown Craft        "},
};
static_assert(sizeof(killAwards) / sizeof(killAwards[0]) == knownCrafts + 1,
              "one row per craft type of the craft table (actors/Enemy.cpp) but the "
              "cruiser, and the unknown row");

// Whether a bullet's box overlaps the box (x, y, w, h).
static bool bulletHits(const Bullet& b, int x, int y, int w, int h) {
    return b.y + bulletHeight > y && b.y < y + h && b.x + bulletWidth > x && b.x < x + w;
}

// Whether an enemy's ramming corner overlaps a ship's box.
static bool rams(const Enemy& e, const Player& p) {
    return e.y + ramSize > p.y && e.y < p.y + p.height && e.x + ramSize > p.x &&
           e.x < p.x + p.width;
}

// The score grows by points, stopping at the largest int instead of wrapping.
static int addPoints(int score, int points) {
    if (points > 0 && score > INT_MAX - points)
        return INT_MAX;
    return score + points;
}

// Steps 3 and 4 (or 5 and 6) of the hit tests: e rams ship, then e's bullets hit it.
static void hitShip(Enemy& e, Player& ship) {
    if (e.deathTime == 0 && rams(e, ship)) {
        // The ship loses as much shield as the enemy had health left.
        ship.takeDamage(e.health);
        e.takeDamage(ramDamage);
    }
    // A destroyed enemy's bullets still fly and still hit.
    for (int i = 0; i < 3; i++) {
        Bullet& b = e.bullets[i];
        if (bulletHits(b, ship.x, ship.y, ship.width, ship.height)) {
            ship.takeDamage(b.damage);
            b.y = spentEnemyShot;
        }
    }
}

} // namespace

const KillAward& killAward(int craft) {
    for (int i = 0; i < knownCrafts; i++)
        if (killAwards[i].craft == craft)
            return killAwards[i];
    return killAwards[knownCrafts];
}

void Level::hitTests(int slot) {
    Enemy& e = enemy[slot];

    // The main gun: the only weapon whose kills score and are named.
    for (int i = 0; i < 3; i++) {
        Bullet& b = player.bullets[i];
        if (bulletHits(b, e.x, e.y, e.width, e.height) && e.deathTime == 0) {
            e.takeDamage(b.damage);
            b.y = spentShot;
            if (e.health <= 0) {
                const KillAward& award = killAward(e.craft);
                score = addPoints(score, award.points);
                snprintf(lastKill, sizeof(lastKill), "%s", award.name);
            }
        }
    }

    Bullet& heavy = player.heavyBullet;
    if (bulletHits(heavy, e.x, e.y, e.width, e.height) && e.deathTime == 0) {
        e.takeDamage(heavy.damage);
        heavy.y = spentShot;
    }

    hitShip(e, player);
    // The ally's own bullets never hurt enemies; only it can be hurt.
    hitShip(e, ally);
}
