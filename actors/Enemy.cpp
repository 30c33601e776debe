// Enemy slots: reset for a new craft, the table of craft types, and the plain
// setters. Movement, firing and damage are in EnemyOrders.cpp.
#include "actors/Enemy.h"

#include <limits.h>
#include <stdlib.h>

#include "platform/Platform.h"

// "As before": the field keeps what init (or, for the frame delay, the slot's
// previous craft) left in it.
static const int keep = INT_MIN;

struct CraftType {
    int craft;
    const char* picture;
    int frames;
    int delay;        // frame delay in ms, or keep
    int speed;        // pixels per step; plus rand() % speedSpread when that is not 0
    int speedSpread;
    int health;
    int weapon;       // bullet type, or keep
    int fireDelay;    // ms between shots, or keep
    int height;
    int width;
};

// Fire delays of 6666666 and 66666 ms mean "never" in practice: the drone, the
// seeker mine and the asteroid are dangerous only by ramming.
static const CraftType craftTypes[] = {
//   craft picture                         frames delay speed spread health weapon fireDelay height width
    {   0, "Graphics/enemies/enemy0.bmp",   1,   keep,   3,   0,     20,    0,  6666666,   50,   50 },
    {   1, "Graphics/enemies/enemy1.bmp",   1,   keep,   7,   0,     20,    1,     2000,   50,   50 },
    {   2, "Graphics/enemies/enemy2",       2,   keep,  10,   0,     20,    1,     1000,   50,   50 },
    {   3, "Graphics/enemies/enemy3.bmp",   1,   keep,  10,   0,     20,    1,     2000,   50,   50 },
    {   4, "Graphics/enemies/enemy4",       2,   1000,   6,   0,     20,    1,  6666666,   50,   50 },
    {   5, "Graphics/enemies/enemy5.bmp",   1,   keep,  10,   0,     20,    1,     2500,   50,   50 },
    {   6, "Graphics/enemies/enemy6.bmp",   1,   keep,   5,   0,     20,    1,     1500,   50,   50 },
    {   7, "Graphics/enemies/enemy7.bmp",   1,   keep,  12,   0,     20,    1,     1000,   50,   50 },
    {  11, "Graphics/enemies/asteroid",     4,    100,   7,   6,     15,   66,    66666,   50,   50 },
    { 100, "Graphics/enemies/boss1",        2,   keep,   5,   0,    400,  100,      700,  150,  150 },
    { 505, "Graphics/cruiser.bmp",          1,   keep,   8,   0,   9999, keep,     keep,    0,    0 },
    { 999, "Graphics/enemies/boss2",        4,     50,  10,   0,    600,  999,      500,  150,  150 },
};
static_assert(sizeof(craftTypes) / sizeof(craftTypes[0]) == craftTypeCount,
              "one row per craft type");

int craftOfRow(int row) { return craftTypes[row].craft; }

void Enemy::init(int x, int y) {
    deathTime = 0;
    weapon = 1;
    fireDelay = 900000;  // a first shot only after fifteen minutes
    lastFire = platGetTicks();
    nextBullet = 0;
    speed = 1;
    orders = 0;
    health = 1;
    maxHealth = 1;
    height = 50;
    width = 50;
    this->x = x;
    this->y = y;
    targetX = -888;
    // Off the left edge: from there they fall and are parked below the screen.
    for (int i = 0; i < 3; i++)
        bullets[i].init(1, -666, y);
}

void Enemy::setCraft(int craft) {
    this->craft = craft;
    for (int i = 0; i < craftTypeCount; i++) {
        const CraftType& row = craftTypes[i];
        if (row.craft != craft)
            continue;
        sprite.setSource(row.picture, row.frames);
        if (row.delay != keep)
            sprite.setDelay(row.delay);
        speed = row.speed;
        if (row.speedSpread)
            speed += rand() % row.speedSpread;
        health = row.health;
        if (row.weapon != keep)
            weapon = row.weapon;
        if (row.fireDelay != keep)
            fireDelay = (Uint32)row.fireDelay;
        height = row.height;
        width = row.width;
        break;
    }
    // Also for crafts outside the table, which keep init's health.
    maxHealth = health;
}

void Enemy::setSpeed(int speed) { this->speed = speed; }

void Enemy::setHealth(int health) { this->health = health; }
