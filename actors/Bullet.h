// One projectile slot: launched by type with init, moved once per game step by
// update, parked far outside the screen once it has passed the bottom edge.
#ifndef DREVAK_BULLET_H
#define DREVAK_BULLET_H

#include "sprite/QuorSprite.h"

// NOTES: who uses a bullet's fields.
//  - Player and Enemy launch their own slots with init and move them with update.
//  - Level's hit tests read x, y and damage and write y to retire a spent bullet
//    (-200 for the user's bullets, 9999 for enemy bullets).
//  - The game loop draws sprite at (x, y); the sprite's own position is unused.
// Every bullet's hit box, whatever its picture (Level's hit tests; the
// autopilot aims with it).
const int bulletWidth = 15;
const int bulletHeight = 30;

class Bullet {
public:
    int speed;  // pixels per game step; the type decides the direction
    int x;
    int y;
    int damage;
    int type;
    QuorSprite sprite;
    int target; // stored by setTarget; no movement rule reads it

    void init(int type, int x, int y);
    void update();
    void setTarget(int target);
};

// The speed init gives a bullet of this type (pixels per step), or 0 for a
// type whose launch leaves the speed as it was.
int bulletSpeed(int type);

// a + b held at the ends of the int range instead of overflowing: the actors'
// positions, counters and health go through it where they can drift without end.
int addClamped(int a, long long b);

#endif
