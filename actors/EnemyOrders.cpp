// What an enemy does in play: movement by orders, timed fire, damage with its
// explosion, and removal once the explosion is over.
#include "actors/Enemy.h"

#include <stdlib.h>

#include "platform/Platform.h"

static const int removedOrders = 666;
static const int removedAt = 1000000;  // where removed crafts stand, far off screen
static const int noTarget = -888;
static const int secondBoss = 999;     // never fires; its clock paces the level's reinforcements
static const Uint32 removalMs = 150;   // time the explosion shows before removal
static const int selfDestructY = 400;  // orders 4 blow up below this line
static const int selfDestructDamage = 6666666;

void Enemy::setOrders(int orders) {
    this->orders = orders;
    switch (orders) {
    case 3:
        param1 = x;
        param2 = addClamped(x, 60);
        break;
    case 5:
        param1 = 20;
        param2 = 0;
        break;
    case 7:
    case 8:
        param1 = 25;
        param2 = orders == 7 ? 30 : -30;
        param3 = 1;
        param4 = x;
        break;
    case removedOrders:
        x = y = removedAt;
        break;
    default:
        break;
    }
}

// Sideways patrol of both bosses between x 99 and 500; param3 non-zero is right.
static void bossSideways(Enemy& e) {
    e.x = addClamped(e.x, e.param3 ? e.speed : -(long long)e.speed);
    if (e.x > 500)
        e.param3 = 0;
    if (e.x <= 99)
        e.param3 = 1;
}

// One loop of orders 7 (to the right) or 8 (to the left): 51 steps, back to the
// starting y; after four loops the craft leaves downwards.
static void loopStep(Enemy& e, int sideways) {
    e.y = addClamped(e.y, e.param1);
    e.x = addClamped(e.x, e.param2);
    if (e.param3 <= 4)
        e.param1 -= 1;
    e.param2 = addClamped(e.param2, sideways);
    if (e.param1 < -25) {
        e.param3 += 1;
        e.param1 = 25;
        e.param2 = sideways < 0 ? 30 : -30;
        e.x = e.param4;
    }
}

// Step 1 of update: one step of movement by orders. Positions go through
// addClamped: a craft that is never destroyed keeps moving until its slot is
// re-used, and under orders 7 and 8 its sideways speed grows without end.
static void moveByOrders(Enemy& e) {
    const int s = e.speed;
    switch (e.orders) {
    case 0:
    case 10:
        e.y = addClamped(e.y, s);
        break;
    case 1:
        e.y = addClamped(e.y, s);
        e.x = addClamped(e.x, s);
        break;
    case 2:
        e.y = addClamped(e.y, s);
        e.x = addClamped(e.x, -(long long)s);
        break;
    case 3:  // weave between param1 and param2; param3 non-zero is right
        e.y = addClamped(e.y, s);
        e.x = addClamped(e.x, e.param3 ? s : -(long long)s);
        if (e.x > e.param2)
            e.param3 = 0;
        if (e.x < e.param1)
            e.param3 = 1;
        break;
    case 4:
        e.y = addClamped(e.y, s);
        if (e.y > selfDestructY)
            e.takeDamage(selfDestructDamage);
        break;
    case 5:  // sway: the sideways speed param1 runs between -21 and 21
        e.y = addClamped(e.y, s);
        e.x = addClamped(e.x, e.param1);
        e.param1 += e.param2 ? 1 : -1;
        if (e.param1 > 20)
            e.param2 = 0;
        if (e.param1 < -20)
            e.param2 = 1;
        break;
    case 6:  // jitter: one step in six jumps sideways and back up
        e.y = addClamped(e.y, s);
        e.param1 = rand() % 6;
        if (e.param1 == 0) {
            e.param3 = rand() % 220 - 110;
            e.x = addClamped(e.x, e.param3);
            e.y = addClamped(e.y, -5LL * s);
        }
        e.y = addClamped(e.y, s);
        break;
    case 7:
        loopStep(e, -1);
        break;
    case 8:
        loopStep(e, 1);
        break;
    case 9:  // track the user's ship, 2 pixels a step
        e.y = addClamped(e.y, s);
        if (e.targetX != noTarget)
            e.x = addClamped(e.x, e.targetX > e.x ? 2 : -2);
        break;
    case 100:  // first boss: descend to y 50, then patrol sideways
        bossSideways(e);
        if (e.y <= 49)
            e.y = addClamped(e.y, s);
        break;
    case 505:  // the cruiser's arrival: descend to y 200 and stay
        if (e.y <= 199)
            e.y = addClamped(e.y, s);
        break;
    case 999:  // second boss: patrol sideways and bob between y 0 and 100
        bossSideways(e);
        e.y = addClamped(e.y, e.param4 ? s : -(long long)s);
        if (e.y > 100)
            e.param4 = 0;
        if (e.y < 0)
            e.param4 = 1;
        break;
    default:  // 666 and unknown orders stand still
        break;
    }
}

void Enemy::fire() {
    bullets[nextBullet].init(weapon, addClamped(x, width / 2 - 10),
                             addClamped(y, (long long)height - 10));
    nextBullet = nextBullet > 1 ? 0 : nextBullet + 1;
}

void Enemy::update() {
    moveByOrders(*this);

    // lastFire moves on by exactly one delay, so after a stall the craft fires
    // once per update until it has caught up with the clock.
    if (craft != secondBoss && platGetTicks() - lastFire > fireDelay) {
        fire();
        lastFire += fireDelay;
    }

    if (deathTime != 0 && platGetTicks() - deathTime > removalMs)
        setOrders(removedOrders);

    for (int i = 0; i < 3; i++)
        bullets[i].update();
}

void Enemy::takeDamage(int amount) {
    // Held at the lowest int: orders 4 keep hitting a craft that falls on.
    health = addClamped(health, -(long long)amount);
    if (health > 0)
        return;
    if (craft == 11) {
        sprite.setSource("Graphics/explosions/asteroidExplosion", 2);
    } else if (craft == 100 || craft == secondBoss) {
        // A boss's destruction flashes the screen from the top left corner.
        sprite.setSource("Graphics/explosions/flashScreen.bmp", 1);
        x = 0;
        y = 0;
    } else {
        sprite.setSource("Graphics/explosions/explosion", 2);
    }
    deathTime = platGetTicks();
    sprite.setDelay(50);
}
