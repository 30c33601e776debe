// One slot for a hostile craft: its craft type, movement orders, timed fire,
// damage, explosion and removal.
#ifndef DREVAK_ENEMY_H
#define DREVAK_ENEMY_H

#include "actors/Bullet.h"

// The craft types setCraft knows (the table in actors/Enemy.cpp). The other
// tables of a craft type are tied to it by this count: the kill awards
// (level/LevelHits.cpp) and, through craftOfRow, the tests of the awards and
// of the baked pictures and explosions.
const int craftTypeCount = 12;

// The craft number of row `row` (0 to craftTypeCount - 1) of the craft table.
int craftOfRow(int row);

// NOTES: who uses an enemy's fields.
//  - The game loop draws sprite at (x, y) and the three bullets at theirs.
//  - Level reads x, y, width, height, health, maxHealth, craft, orders,
//    deathTime, fireDelay, lastFire and the bullets' x, y, damage; it writes
//    targetX, health, maxHealth, lastFire and the bullets' y, and calls init,
//    setCraft, setOrders, update and takeDamage.
class Enemy {
public:
    QuorSprite sprite;
    Bullet bullets[3];
    int x;
    int y;
    int param1;      // meaning depends on orders
    int param2;
    int param3;
    int param4;
    int targetX;     // x that orders 9 steer towards; -888 none
    int height;      // collision box
    int width;
    int nextBullet;
    int speed;       // pixels per game step
    int orders;      // movement pattern; 666 removed from play
    int craft;
    int health;
    int maxHealth;
    Uint32 deathTime; // 0 while alive
    int weapon;       // bullet type that fire launches
    Uint32 fireDelay;
    Uint32 lastFire;

    void init(int x, int y);
    void setCraft(int craft);
    void setSpeed(int speed);
    void setHealth(int health);
    void setOrders(int orders);
    void fire();
    void update();
    void takeDamage(int amount);
};

#endif
