// The pictures that carry words: the logo, the prompts and banners, the charging
// indicator. Letters come from DejaVu Sans Bold through FreeType, then are lit.
#ifndef DREVAK_BAKE_LETTERING_H
#define DREVAK_BAKE_LETTERING_H

#include "Canvas.h"
#include "Pictures.h"

enum Letter {
    letterLogo,
    letterPressStart,
    letterPaused,
    letterLevelClear,
    letterGameOver,
    letterUpgrade,
    letterCharging,
    letterCount
};

bool makeLettering(const BakeContext& ctx, Letter which, Canvas& c);

#endif
