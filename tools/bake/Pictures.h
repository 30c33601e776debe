// Every picture the game reads, baked from art/ (SVG layers) and from the
// procedural generators (space, rocks, fire) and the lettering of Lettering.cpp.
#ifndef DREVAK_BAKE_PICTURES_H
#define DREVAK_BAKE_PICTURES_H

#include <string>

#include "Canvas.h"

struct BakeContext {
    std::string outDir;  // the data folder: Graphics/ goes inside
    std::string artDir;  // source art
    std::string sans;    // DejaVu Sans
    std::string bold;    // DejaVu Sans Bold
};

// Bakes the whole picture table; false with a message on the first failure.
bool bakePictures(const BakeContext& ctx);

// Renders an SVG file over the canvas, its document scaled to the canvas size.
bool renderSvg(const std::string& path, Canvas& c);

#endif
