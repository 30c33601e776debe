// The user's craft and the friendly cruiser: shield and gauge, recharging, the
// cruiser's patrol, the two gun layouts and removal after destruction.
#include "actors/Player.h"

#include "platform/Platform.h"

static const int fighterCraft = 666;
static const int cruiserCraft = 0;
// direction 666 selects the fighter's guns; any other value the cruiser's twins.
static const int fighterGuns = 666;
static const int patrolRight = 1;
static const int patrolLeft = 0;

static const int gaugeEmptyX = -200;   // the gauge has slid fully off screen
static const int chargeStepsPerPoint = 5;
static const int fighterFullShield = 100;
static const int cruiserFullShield = 300;
static const int cruiserGaugeEmpty = 100;  // a cruiser's gauge is empty at 100 points
static const Uint32 removalMs = 300;   // the explosion shows at least this long

// Free slots have a negative y: parked, spent on a hit, or flown off the top.
static bool slotFree(const Bullet& b) { return b.y < 0; }

void Player::init() {
    shield = maxShield = fighterFullShield;
    x = 350;
    width = 50;
    y = 540;
    height = 50;
    heavyAmmo = 3;
    dead = 0;
    gunLevel = 0;
    direction = fighterGuns;
    craft = fighterCraft;
    nextBullet = 0;
    shieldGauge.x = 0;
    shieldGauge.y = 570;
    deathTime = 0;

    sprite.init();
    sprite.setSource("Graphics/player", 2);
    sprite.setDelay(50);

    shieldGauge.init();
    shieldGauge.setSource("Graphics/sheildGaugeFull.bmp", 1);

    chargingIcon.init();
    chargingIcon.setSource("Graphics/charging.bmp", 1);
    chargingIcon.x = 30;
    chargingIcon.y = parked;

    heavyBullet.init(666, parked, parked);
    for (int i = 0; i < 3; i++)
        bullets[i].init(666, parked, parked);
}

void Player::setCraft(int craft) {
    this->craft = craft;
    if (craft != cruiserCraft)
        return;
    sprite.setSource("Graphics/cruiser.bmp", 1);
    x = 200;
    y = 400;
    width = 150;
    height = 200;
    shield = maxShield = cruiserFullShield;
    direction = patrolRight;
}

void Player::takeDamage(int amount) {
    if (shieldGauge.x >= 0)
        shieldGauge.setSource("Graphics/sheildGauge.bmp", 1);
    shield = addClamped(shield, -(long long)amount);
    if (craft == cruiserCraft) {
        if (shield <= 99)
            sprite.setSource("Graphics/damagedCruiser.bmp", 1);
        if (shield <= 0)
            sprite.setSource("Graphics/explosions/bigExplosion", 2);
        shieldGauge.x = addClamped(shieldGauge.x, -(long long)amount);
    } else {
        if (shield <= 0)
            sprite.setSource("Graphics/explosions/explosion", 2);
        shieldGauge.x = addClamped(shieldGauge.x, -2LL * amount);
    }
    if (shield <= 0)
        deathTime = platGetTicks();
    if (shieldGauge.x < gaugeEmptyX) {
        shieldGauge.setSource("Graphics/sheildGaugeDown", 2);
        shieldGauge.x = gaugeEmptyX;
    }
}

// One point of shield back, with the gauge moved to match.
static void rechargeOnce(Player& p) {
    if (p.maxShield == cruiserFullShield && p.shield == cruiserGaugeEmpty)
        p.shieldGauge.setSource("Graphics/sheildGauge.bmp", 1);
    p.shield += 1;
    if (p.maxShield == fighterFullShield)
        p.shieldGauge.x += 2;  // the fighter's gauge: 2 pixels a point
    if (p.maxShield == cruiserFullShield && p.shield > cruiserGaugeEmpty)
        p.shieldGauge.x += 1;  // the cruiser's: 1 pixel a point above 100
    if (p.shield > p.maxShield)
        p.shieldGauge.setSource("Graphics/sheildGaugeFull.bmp", 1);
}

void Player::update() {
    if (charging) {
        chargingIcon.y = 540;
        if (shield <= maxShield && dead == 0) {
            chargeSteps += 1;
            if (chargeSteps >= chargeStepsPerPoint) {
                chargeSteps = 0;
                rechargeOnce(*this);
            }
        }
    } else {
        chargingIcon.y = parked;
    }

    if (craft == cruiserCraft) {
        if (direction == patrolRight)
            x += 2;
        else if (direction == patrolLeft)
            x -= 2;
        if (x > 400 && direction == patrolRight)
            direction = patrolLeft;
        if (x < 100 && direction == patrolLeft)
            direction = patrolRight;
    }

    if (deathTime != 0 && platGetTicks() - deathTime > removalMs) {
        x = y = parked;
        dead = 1;
    }
}

void Player::fire(int kind) {
    if (charging)
        return;  // the guns are locked while charging
    bool fighter = direction == fighterGuns;
    if (kind == 1 && fighter) {
        int s = nextBullet;
        if (!slotFree(bullets[s]))
            return;
        bullets[s].init(mainGunBase + gunLevel, x + 17, y);
        nextBullet = s + 1 > 2 ? 0 : s + 1;
    } else if (kind == 1) {
        // The cruiser's two guns fire in turn; bullets[2] stays unused.
        int s = nextBullet;
        if (!slotFree(bullets[s]))
            return;
        bullets[s].init(heavyType, s == 0 ? x + 80 : x + 50, y);
        nextBullet = s + 1 > 1 ? 0 : s + 1;
    } else if (kind == 2 && fighter) {
        if (slotFree(heavyBullet) && heavyAmmo != 0) {
            heavyBullet.init(heavyType, x + 15, y);
            heavyAmmo -= 1;
        }
    } else if (kind == 2) {
        if (slotFree(bullets[0]) && slotFree(bullets[1])) {
            bullets[0].init(heavyType, x + 50, y);
            bullets[1].init(heavyType, x + 80, y);
            nextBullet = 0;
        }
    }
}

void Player::updateBullets() {
    for (int i = 0; i < 3; i++)
        bullets[i].update();
    heavyBullet.update();
}
