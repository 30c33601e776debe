// Every picture the game's own code names is baked: the actors, the level and the
// shell are driven, in the data folder, through each path that loads a picture,
// and every frame they asked for must have loaded. No second list of names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/Bullet.h"
#include "actors/Enemy.h"
#include "actors/Player.h"
#include "level/Level.h"
#include "shell/Shell.h"
#include "support/TestEnv.h"

namespace {

// Highest type number probed for bullets; the bullet table uses less.
const int highestProbedType = 1000;

struct Findings {
    std::vector<std::string> missing;  // "what: file" for every frame that did not load
    int checked;                       // sprites looked at
};

void checkSprite(const QuorSprite& s, const std::string& what, Findings& f) {
    f.checked++;
    int n = s.frameCount < 1 ? 1 : s.frameCount;
    for (int i = 0; i < n && i < QuorSprite::maxFrames; i++)
        if (!s.frames[i])
            f.missing.push_back(what + ": " + (s.source ? s.source : "(no name)") + " frame " +
                                std::to_string(i + 1));
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v)
        out += "\n  " + s;
    return out;
}

// Every craft type of the craft table, and how each one explodes.
void crafts(void* arg) {
    Findings& f = *(Findings*)arg;
    for (int row = 0; row < craftTypeCount; row++) {
        int craft = craftOfRow(row);
        static Enemy e;
        e = Enemy();
        e.init(100, 100);
        e.setCraft(craft);
        std::string what = "craft " + std::to_string(craft);
        checkSprite(e.sprite, what, f);
        e.health = 1;
        e.takeDamage(1000000);
        checkSprite(e.sprite, what + " destroyed", f);
    }
}

// Every bullet type that has a picture.
void bullets(void* arg) {
    Findings& f = *(Findings*)arg;
    for (int type = 0; type <= highestProbedType; type++) {
        static Bullet b;
        b = Bullet();
        b.init(type, 100, 100);
        if (b.sprite.source)
            checkSprite(b.sprite, "bullet type " + std::to_string(type), f);
    }
}

// The fighter and the cruiser, from a fresh shield through damage to their end.
void players(void* arg) {
    Findings& f = *(Findings*)arg;
    static Player p;
    p = Player();
    p.init();
    checkSprite(p.sprite, "fighter", f);
    checkSprite(p.shieldGauge, "fighter gauge", f);
    checkSprite(p.chargingIcon, "charging icon", f);
    p.takeDamage(10);
    checkSprite(p.shieldGauge, "fighter gauge hit", f);
    p.takeDamage(1000);
    checkSprite(p.sprite, "fighter destroyed", f);
    checkSprite(p.shieldGauge, "fighter gauge empty", f);

    p = Player();
    p.init();
    p.setCraft(0);
    checkSprite(p.sprite, "cruiser", f);
    p.takeDamage(250);
    checkSprite(p.sprite, "cruiser damaged", f);
    checkSprite(p.shieldGauge, "cruiser gauge hit", f);
    p.takeDamage(1000);
    checkSprite(p.sprite, "cruiser destroyed", f);
    checkSprite(p.shieldGauge, "cruiser gauge empty", f);
}

// Every level's load (banners, ships, enemy slots), then a lost game's banner.
void levels(void* arg) {
    Findings& f = *(Findings*)arg;
    for (int level = 0; level < 5; level++) {
        lvl.loadLevel(level);
        std::string what = "level " + std::to_string(level);
        checkSprite(lvl.banner, what + " banner", f);
        if (lvl.upgradeBanner.frameCount > 0)
            checkSprite(lvl.upgradeBanner, what + " upgrade notice", f);
        checkSprite(lvl.player.sprite, what + " player", f);
        if (lvl.ally.sprite.source)
            checkSprite(lvl.ally.sprite, what + " ally", f);
    }
    lvl.loadLevel(0);
    lvl.player.dead = 1;
    lvl.update();
    ASSERT_TRUE(lvl.gameOver);
    checkSprite(lvl.banner, "game-over banner", f);
}

// The shell's start-up: fonts and its seven pictures.
void shell(void* arg) {
    Findings& f = *(Findings*)arg;
    ASSERT_EQ(startUp(), 0);
    QuorSprite* sprites[] = {&StarField, &Logo, &PressStart, &Pause, &pbg1, &pbg2, &pbg3};
    const char* names[] = {"StarField", "Logo", "PressStart", "Pause", "pbg1", "pbg2", "pbg3"};
    for (int i = 0; i < 7; i++)
        checkSprite(*sprites[i], names[i], f);
}

Findings drive(void (*fn)(void*)) {
    Findings f;
    f.checked = 0;
    testenv::inDir(testenv::dataDir(), fn, &f);
    return f;
}

} // namespace

TEST(GamePictures, EveryCraftAndItsExplosionIsBaked) {
    Findings f = drive(crafts);
    EXPECT_GT(f.checked, 0);
    EXPECT_TRUE(f.missing.empty()) << joined(f.missing);
}

TEST(GamePictures, EveryBulletTypeWithAPictureIsBaked) {
    Findings f = drive(bullets);
    EXPECT_GT(f.checked, 0);
    EXPECT_TRUE(f.missing.empty()) << joined(f.missing);
}

TEST(GamePictures, TheFighterAndTheCruiserAreBakedThroughTheirDamage) {
    Findings f = drive(players);
    EXPECT_TRUE(f.missing.empty()) << joined(f.missing);
}

TEST(GamePictures, EveryLevelsPicturesAndTheGameOverBannerAreBaked) {
    Findings f = drive(levels);
    EXPECT_TRUE(f.missing.empty()) << joined(f.missing);
}

TEST(GamePictures, TheShellsStartUpPicturesAreBaked) {
    Findings f = drive(shell);
    EXPECT_TRUE(f.missing.empty()) << joined(f.missing);
}
