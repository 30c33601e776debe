// The one world object: the level's clock and script, the score, the user's ship
// and the ally, fifteen enemy slots, the dialogue and the centre-screen pictures.
#ifndef DREVAK_LEVEL_H
#define DREVAK_LEVEL_H

#include "actors/Enemy.h"
#include "actors/Player.h"

// NOTES: who reads and writes which fields.
//  - Title screen: reads and writes hardMode; reads score for the best score,
//    then sets it to 0.
//  - Game loop: reads gameOver and banner.x to decide the level's end; moves and
//    fires player; draws banner, upgradeBanner, player, ally and enemy.
//  - HUD and pause: read lineSpeaker and lineText at curLine, lastKill, score and
//    gameOver; the pause adds its length to startTime.
//  - Credits: read levelNum, then set it to 0.
//  - loadLevel and update (with the hit tests) own everything else.
class Level {
public:
    static const int enemySlots = 15;
    static const int maxLines = 20;
    static const int maxEvents = 200;
    static const int lastKillSize = 23;

    Uint32 startTime;  // clock at the level's start, moved on by each pause
    int gameOver;
    int levelNum;
    int hardMode;
    int score;
    QuorSprite banner;         // level-clear or game-over picture
    QuorSprite upgradeBanner;  // weapon-upgrade notice, pictured in level 1 only
    Player player;
    Player ally;
    Enemy enemy[enemySlots];
    int curEnemy;              // slot of the most recent spawn
    const char* lineText[maxLines];
    const char* lineSpeaker[maxLines];
    signed char curLine;       // current dialogue line; -1 none yet
    char lastKill[lastKillSize];
    int lineTime[maxLines];    // 10 ms units after startTime
    int numLines;
    int nextEvent;
    int numEvents;
    int evCraft[maxEvents];
    int evTime[maxEvents];     // 100 ms units after startTime
    int evX[maxEvents];
    int evY[maxEvents];
    int evOrders[maxEvents];

    void loadLevel(int level);
    void update();
    // The hit tests of one enemy slot against the two ships and their bullets,
    // with the score of main-gun kills (one of update's steps per slot).
    void hitTests(int slot);
};

// What a main-gun kill of a craft type is worth, and the name shown for it.
struct KillAward {
    int craft;
    int points;
    const char* name;
};

// The award row for craft; crafts without a row of their own get the
// "Unknown Craft" row with no points.
const KillAward& killAward(int craft);

// The world, defined in the shell.
extern Level lvl;

#endif
