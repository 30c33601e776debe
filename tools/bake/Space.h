// Procedural art: the star field and pause layers (tiling every 600 rows), the
// turning asteroid, and the fire, rubble and flash of explosions.
#ifndef DREVAK_BAKE_SPACE_H
#define DREVAK_BAKE_SPACE_H

#include "Canvas.h"

void makeStarfield(Canvas& c);
void makePauseBase(Canvas& c);
// layer 2: small drifting stars and dust; layer 3: the nearest bright stars and wisps.
void makePauseStars(Canvas& c, int layer);
// frame 0..3: a quarter turn apart, light always from the top left.
void makeAsteroid(Canvas& c, int frame);
// stage 0: the first burst; stage 1: the spreading fire and smoke.
void makeExplosion(Canvas& c, int stage);
void makeBigExplosion(Canvas& c, int stage);
void makeRubble(Canvas& c, int stage);
void makeFlash(Canvas& c);

#endif
