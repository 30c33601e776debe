// The world update of one game step: the friendly ships, game over, the dialogue
// clock, the spawn timetable, the end of the level and the fifteen enemy slots.
#include "level/Level.h"
#include "platform/Platform.h"

#include <limits.h>

namespace {

const Uint32 lineUnitMs = 10;     // lineTime counts hundredths of a second
const Uint32 eventUnitMs = 100;   // evTime counts tenths of a second
const Uint32 lineLifeMs = 3000;   // a line older than this is cleared
const int bannerX = 250;
const int bannerY = 250;
const int upgradeX = 250;
const int upgradeY = 20;
const int bottomEdge = 600;       // an enemy below this has left the field
const int cruiserOrders = 505;
const int bossLevel = 4;          // the last boss's level: slot 0 holds the boss
const int bossSlot = 0;

// Text of a dialogue line once it has been cleared.
static const char noText[] = "";

// Twice v for hard mode, held at the int range instead of overflowing.
static int doubled(int v) {
    if (v > INT_MAX / 2)
        return INT_MAX;
    if (v < INT_MIN / 2)
        return INT_MIN;
    return v * 2;
}

static bool gone(const Enemy& e) { return e.y > bottomEdge; }

} // namespace

void Level::update() {
    const Uint32 now = platGetTicks();
    const Uint32 elapsed = now - startTime;

    player.update();
    ally.update();

    if (player.dead || ally.dead) {
        // The picture is loaded once, at the first step of the game over.
        if (gameOver == 0)
            banner.setSource("Graphics/game/gameover.bmp", 1);
        gameOver = 1;
        banner.x = bannerX;
        banner.y = bannerY;
    }

    if (nextEvent < numEvents) {
        // Dialogue: one line per step at most, once its time is strictly past.
        if (curLine < numLines - 1 && elapsed > Uint32(lineTime[curLine + 1]) * lineUnitMs)
            curLine++;
        if (curLine >= 0 &&
            now - (startTime + Uint32(lineTime[curLine]) * lineUnitMs) > lineLifeMs) {
            lineText[curLine] = noText;
            lineSpeaker[curLine] = noText;
        }

        // Spawning: every event whose time has been reached, each in the next slot.
        while (nextEvent < numEvents && Uint32(evTime[nextEvent]) * eventUnitMs <= elapsed) {
            curEnemy = curEnemy > enemySlots - 2 ? 0 : curEnemy + 1;
            Enemy& e = enemy[curEnemy];
            e.init(evX[nextEvent], evY[nextEvent]);
            e.setCraft(evCraft[nextEvent]);
            e.setOrders(evOrders[nextEvent]);
            if (hardMode) {
                e.health = doubled(e.health);
                e.maxHealth = doubled(e.maxHealth);
            }
            nextEvent++;
        }
    } else if (curEnemy >= 0 && (levelNum != bossLevel || gone(enemy[bossSlot]))) {
        // The timetable is over: cleared once its last craft has left the field,
        // or, for the cruiser, once the craft spawned just before it has.
        // (With no spawn at all there is no craft to wait for.)
        int before = curEnemy == 0 ? enemySlots - 1 : curEnemy - 1;
        bool cleared = gone(enemy[curEnemy]) ||
                       (enemy[curEnemy].orders == cruiserOrders && gone(enemy[before]));
        if (cleared) {
            banner.x = bannerX;
            banner.y = bannerY;
            if (upgradeBanner.frameCount != 0) {
                upgradeBanner.x = upgradeX;
                upgradeBanner.y = upgradeY;
                if (player.gunLevel == 0)
                    player.gunLevel = 1;
            }
        }
    }

    for (int s = 0; s < enemySlots; s++) {
        Enemy& boss = enemy[bossSlot];
        // The last boss launches a reinforcement whenever its fire delay has passed;
        // restarting its timer lets at most one go per step. Slot 0 is never reused.
        if (levelNum == bossLevel && now - boss.lastFire > boss.fireDelay && boss.health > 0) {
            curEnemy = curEnemy > enemySlots - 2 ? 1 : curEnemy + 1;
            Enemy& r = enemy[curEnemy];
            r.init(boss.x + 50, boss.y + 100);
            int third = boss.maxHealth / 3;
            if (boss.health < third) {
                r.setCraft(7);  // sharks once the boss is badly hurt
                r.setOrders(3);
            } else if (boss.health < 2 * third) {
                r.setCraft(2);  // killers
                r.setOrders(0);
            } else {
                r.setCraft(4);  // seeker mines that track the user
                r.setOrders(9);
            }
            if (hardMode)
                r.health = doubled(r.health);
            boss.lastFire = now;
        }

        hitTests(s);
        enemy[s].targetX = player.x;
        enemy[s].update();
    }
}
