// Bullet slots: the table of bullet types that init applies, and the per-step
// movement with parking below the screen.
#include "actors/Bullet.h"

#include <limits.h>

// "Unchanged": the slot keeps what its previous type left in that field.
static const int keep = INT_MIN;

// Where update parks a bullet that has passed the bottom edge: out of sight also
// in the 16-bit coordinates of drawing, and away from every hit box.
static const int parkedX = 1410065407;
static const int parkedY = 99999999;
static const int bottomEdge = 600;

// Which way update moves a type.
enum BulletMove { moveNone = 0, moveDown = 1, moveUp = -1 };

struct BulletType {
    int type;
    const char* picture; // null: picture and speed unchanged
    int frames;
    int speed;           // or keep
    int damage;          // or keep
    int move;            // BulletMove
    int fixedX;          // position that overrides the launch point, or keep
    int fixedY;
};

static const int bulletTypeCount = 9;

// Types not listed change only type, x and y at init and never move (the
// asteroid's 66, the 666 with which players park their slots).
static const BulletType bulletTypes[] = {
//   type  picture                                frames speed damage  move      fixedX   fixedY
    {   0, "Graphics/weapons/bullet.bmp",          1,     0,  keep,   moveNone,     4000,  4000 },
    {   1, "Graphics/weapons/bullet.bmp",          1,    20,    10,   moveDown,     keep,  keep },
    {   2, "Graphics/weapons/boss1bullet.bmp",     1,     5,    40,   moveDown,     keep,  keep },
    {  10, "Graphics/weapons/Pbullet0.bmp",        1,    30,    10,   moveUp,       keep,  keep },
    {  11, "Graphics/weapons/Pbullet1.bmp",        1,    30,    20,   moveUp,       keep,  keep },
    {  15, "Graphics/weapons/rocket.bmp",          1,    20,   100,   moveNone,     keep,  keep },
    {  20, "Graphics/weapons/cruiserBullet",       2,    25,   100,   moveUp,       keep,  keep },
    { 100, "Graphics/weapons/boss1bullet.bmp",     1,    25,    20,   moveDown,     keep,  keep },
    { 999, 0,                                      0,  keep,  keep,   moveNone,  9999999,  keep },
};
static_assert(sizeof(bulletTypes) / sizeof(bulletTypes[0]) == bulletTypeCount,
              "one row per bullet type");

// The row of a type, or null for a type outside the table.
static const BulletType* findType(int type) {
    for (int i = 0; i < bulletTypeCount; i++)
        if (bulletTypes[i].type == type)
            return &bulletTypes[i];
    return 0;
}

int bulletSpeed(int type) {
    const BulletType* row = findType(type);
    return row && row->speed != keep ? row->speed : 0;
}

int addClamped(int a, long long b) {
    long long sum = (long long)a + b;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return (int)sum;
}

void Bullet::init(int type, int x, int y) {
    this->type = type;
    this->x = x;
    this->y = y;
    const BulletType* row = findType(type);
    if (!row)
        return;
    if (row->picture)
        sprite.setSource(row->picture, row->frames);
    if (row->speed != keep)
        speed = row->speed;
    if (row->damage != keep)
        damage = row->damage;
    if (row->fixedX != keep)
        this->x = row->fixedX;
    if (row->fixedY != keep)
        this->y = row->fixedY;
}

void Bullet::update() {
    const BulletType* row = findType(type);
    if (row && row->move == moveDown)
        y = addClamped(y, speed);
    else if (row && row->move == moveUp)
        // A friendly bullet is never parked above the screen: it rises until
        // its slot is launched again, so its y is held at the lowest int.
        y = addClamped(y, -(long long)speed);
    if (y > bottomEdge) {
        x = parkedX;
        y = parkedY;
    }
}

void Bullet::setTarget(int target) { this->target = target; }
