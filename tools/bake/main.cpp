// drevak-bake: turns the source art and the system's DejaVu faces into the game's
// data folder (Graphics/..., font1/, font2/), or lays the baked pictures on one sheet.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "Pictures.h"
#include "Sheet.h"
#include "Text.h"

static void usage() {
    fprintf(stderr,
            "usage: drevak-bake --out DATA_DIR --art ART_DIR --sans FACE.ttf --bold FACE.ttf\n"
            "       drevak-bake --sheet DATA_DIR OUT.bmp --sans FACE.ttf\n");
}

int main(int argc, char** argv) {
    std::string out, art, sans, bold, sheetData, sheetOut;
    for (int i = 1; i < argc; i++) {
        bool more = i + 1 < argc;
        if (!strcmp(argv[i], "--out") && more)
            out = argv[++i];
        else if (!strcmp(argv[i], "--art") && more)
            art = argv[++i];
        else if (!strcmp(argv[i], "--sans") && more)
            sans = argv[++i];
        else if (!strcmp(argv[i], "--bold") && more)
            bold = argv[++i];
        else if (!strcmp(argv[i], "--sheet") && i + 2 < argc) {
            sheetData = argv[++i];
            sheetOut = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    if (!sheetData.empty()) {
        if (sans.empty()) {
            usage();
            return 2;
        }
        return makeSheet(sheetData, sheetOut, sans.c_str()) ? 0 : 1;
    }
    if (out.empty() || art.empty() || sans.empty() || bold.empty()) {
        usage();
        return 2;
    }
    mkdir(out.c_str(), 0755);

    // font1: the credits, drawn large in white; font2: every other text, tinted
    // yellow and red by the game. Sizes chosen so the HUD's texts fit their places.
    const FontRecipe fonts[] = {
        // folder   face          pixel size  picture side
        {"font1", bold.c_str(), 24, 512},
        {"font2", sans.c_str(), 12, 256},
    };
    static_assert(sizeof(fonts) / sizeof(fonts[0]) == 2, "the game reads two font folders");
    for (const FontRecipe& f : fonts)
        if (!bakeFont(f, out))
            return 1;

    BakeContext ctx;
    ctx.outDir = out;
    ctx.artDir = art;
    ctx.sans = sans;
    ctx.bold = bold;
    return bakePictures(ctx) ? 0 : 1;
}
