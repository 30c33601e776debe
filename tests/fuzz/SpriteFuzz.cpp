// Fuzz target for picture loading and drawing: the input is written as a BMP
// file, loaded into a sprite with setSource and drawn on and around the screen.
#include <string.h>

#include <SDL.h>

#include "FuzzEnv.h"
#include "platform/Scripted.h"
#include "sprite/QuorSprite.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = fuzzenv::scratchDir() + "/picture.bmp";
    fuzzenv::writeBytes(path, data, size);

    QuorSprite s;
    memset(&s, 0, sizeof(s));
    s.init();
    s.setSource(path.c_str(), 1);
    // Inside, across every edge, and at a parking position.
    static const int spots[][2] = {{0, 0}, {400, 300}, {-7, -7}, {790, 595}, {-666, -666}};
    for (size_t i = 0; i < sizeof(spots) / sizeof(spots[0]); i++) {
        scripted::now += 16;
        draw(s, spots[i][0], spots[i][1]);
    }
    // The game keeps its pictures until exit; here each run releases its own,
    // so the next input is read afresh instead of found in the shared table.
    releasePictures();
    return 0;
}
