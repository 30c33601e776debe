// A craft on the user's side: the fighter the user flies, or a cruiser, with its
// shield gauge, charging indicator, three main-gun bullets and one heavy shot.
#ifndef DREVAK_PLAYER_H
#define DREVAK_PLAYER_H

#include "actors/Bullet.h"

// Where removed crafts, idle slots and hidden pictures are kept, off the screen
// (the ships, their bullets and icons, and the level's banners and ally).
const int parked = -666;

// The guns' bullet types: the fighter's main gun fires type mainGunBase +
// gunLevel, its heavy weapon and both cruiser guns type heavyType.
const int mainGunBase = 10;
const int heavyType = 20;

// NOTES: who uses a player's fields.
//  - The game loop moves x and y from the keyboard, writes charging every step,
//    calls fire and updateBullets, and draws sprite, the bullets, shieldGauge and
//    chargingIcon (of the ally only sprite).
//  - Level::loadLevel calls init and setCraft and sets gunLevel, y and direction
//    per level; Level::update calls update, reads dead, x, y, width, height and
//    the bullets for its hit tests, writes the bullets' y and calls takeDamage.
class Player {
public:
    QuorSprite sprite;
    QuorSprite shieldGauge;   // drawn at its own position; x encodes the shield
    QuorSprite chargingIcon;  // drawn at its own position; y -666 while hidden
    Bullet bullets[3];
    Bullet heavyBullet;
    int x;
    int y;
    int direction;    // 1 patrol right, 0 patrol left, 666 fighter guns, other: no patrol
    int width;
    int height;
    int dead;         // 1 once removed after destruction
    int heavyAmmo;
    int charging;     // set by the game loop while the charge key is down
    int chargeSteps;  // steps counted towards the next recharge point
    int gunLevel;     // the fighter's main-gun bullet type is 10 + gunLevel
    int craft;        // 666 fighter, 0 cruiser
    int shield;
    int maxShield;
    int nextBullet;
    Uint32 deathTime; // clock at the last hit that left the shield at zero or below

    void init();
    void setCraft(int craft);
    void takeDamage(int amount);
    void fire(int kind);
    void update();
    void updateBullets();
};

#endif
