// The picture table: one row per file the game reads, with what it is made from.
#include "Pictures.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "Bmp.h"
#include "Lettering.h"
#include "Space.h"

// What a picture is made from.
enum Maker {
    fromSvg,        // source: SVG files in art/, comma-separated, laid bottom to top
    fromLettering,  // variant: a row of the lettering table
    fromStarfield,
    fromPauseBase,
    fromPauseStars,  // variant 2 or 3: the near and the nearest layer
    fromAsteroid,    // variant: frame 0..3 of the turn
    fromExplosion,   // variant: stage 0 or 1
    fromBigExplosion,
    fromRubble,
    fromFlash
};

// One row drives one output file: w and h size the canvas, maker picks the drawing routine in
// makePicture, and mode goes on to writeBmp. source is read only for fromSvg, and what variant
// means depends on the maker.
struct PictureRow {
    const char* file;  // under the data folder
    int w, h;
    Maker maker;
    const char* source;
    int variant;
    BmpMode mode;
};

// Rows are baked in this order, and a failing row stops the ones after it. Within an SVG row the
// order of names matters too: player1 draws the flame first, so the fighter covers it where they
// overlap.
static const PictureRow pictures[] = {
    // file                                          w    h    maker            source                        variant mode
    {"Graphics/starfield.bmp",                      800, 600, fromStarfield,   "", 0, bmpOpaque},
    // Drawn at (180, 80); the title's status lines follow at y 200 and 240.
    {"Graphics/game/logo1.bmp",                     440, 120, fromLettering,   "", letterLogo, bmpKeyed},
    {"Graphics/game/pressStart1.bmp",               340,  40, fromLettering,   "", letterPressStart, bmpKeyed},
    {"Graphics/game/pause.bmp",                     260,  80, fromLettering,   "", letterPaused, bmpKeyed},
    {"Graphics/game/pausebg1.bmp",                  800, 600, fromPauseBase,   "", 0, bmpOpaque},
    {"Graphics/game/pausebg2.bmp",                  800, 600, fromPauseStars,  "", 2, bmpKeyed},
    {"Graphics/game/pausebg3.bmp",                  800, 600, fromPauseStars,  "", 3, bmpKeyed},
    {"Graphics/game/levelClear.bmp",                300, 100, fromLettering,   "", letterLevelClear, bmpKeyed},
    {"Graphics/game/gameover.bmp",                  300, 100, fromLettering,   "", letterGameOver, bmpKeyed},
    {"Graphics/game/upgrade1.bmp",                  300,  60, fromLettering,   "", letterUpgrade, bmpKeyed},
    {"Graphics/player1.bmp",                         50,  50, fromSvg,         "fighter-flame1.svg,fighter.svg", 0, bmpKeyed},
    {"Graphics/player2.bmp",                         50,  50, fromSvg,         "fighter-flame2.svg,fighter.svg", 0, bmpKeyed},
    {"Graphics/cruiser.bmp",                        150, 200, fromSvg,         "cruiser.svg", 0, bmpKeyed},
    {"Graphics/damagedCruiser.bmp",                 150, 200, fromSvg,         "cruiser.svg,cruiser-damage.svg", 0, bmpKeyed},
    {"Graphics/explosions/explosion1.bmp",           50,  50, fromExplosion,   "", 0, bmpKeyed},
    {"Graphics/explosions/explosion2.bmp",           50,  50, fromExplosion,   "", 1, bmpKeyed},
    {"Graphics/explosions/bigExplosion1.bmp",       150, 200, fromBigExplosion, "", 0, bmpKeyed},
    {"Graphics/explosions/bigExplosion2.bmp",       150, 200, fromBigExplosion, "", 1, bmpKeyed},
    {"Graphics/explosions/asteroidExplosion1.bmp",   50,  50, fromRubble,      "", 0, bmpKeyed},
    {"Graphics/explosions/asteroidExplosion2.bmp",   50,  50, fromRubble,      "", 1, bmpKeyed},
    {"Graphics/explosions/flashScreen.bmp",         800, 600, fromFlash,       "", 0, bmpKeyed},
    {"Graphics/sheildGaugeFull.bmp",                200,  24, fromSvg,         "gauge-full.svg", 0, bmpKeyed},
    {"Graphics/sheildGauge.bmp",                    200,  24, fromSvg,         "gauge.svg", 0, bmpKeyed},
    // The empty gauge is parked at x -200: its last 40 columns are what shows.
    {"Graphics/sheildGaugeDown1.bmp",               240,  24, fromSvg,         "gauge-down1.svg", 0, bmpKeyed},
    {"Graphics/sheildGaugeDown2.bmp",               240,  24, fromSvg,         "gauge-down2.svg", 0, bmpKeyed},
    {"Graphics/charging.bmp",                       110,  24, fromLettering,   "", letterCharging, bmpKeyed},
    {"Graphics/weapons/bullet.bmp",                  15,  30, fromSvg,         "bullet.svg", 0, bmpKeyed},
    {"Graphics/weapons/boss1bullet.bmp",             15,  30, fromSvg,         "boss1bullet.svg", 0, bmpKeyed},
    {"Graphics/weapons/Pbullet0.bmp",                15,  30, fromSvg,         "pbullet0.svg", 0, bmpKeyed},
    {"Graphics/weapons/Pbullet1.bmp",                15,  30, fromSvg,         "pbullet1.svg", 0, bmpKeyed},
    {"Graphics/weapons/rocket.bmp",                  15,  30, fromSvg,         "rocket.svg", 0, bmpKeyed},
    {"Graphics/weapons/cruiserBullet1.bmp",          15,  30, fromSvg,         "cruiserbullet1.svg", 0, bmpKeyed},
    {"Graphics/weapons/cruiserBullet2.bmp",          15,  30, fromSvg,         "cruiserbullet2.svg", 0, bmpKeyed},
    {"Graphics/enemies/enemy0.bmp",                  50,  50, fromSvg,         "drone.svg", 0, bmpKeyed},
    {"Graphics/enemies/enemy1.bmp",                  50,  50, fromSvg,         "pincer.svg", 0, bmpKeyed},
    {"Graphics/enemies/enemy21.bmp",                 50,  50, fromSvg,         "killer.svg,killer-lights1.svg", 0, bmpKeyed},
    {"Graphics/enemies/enemy22.bmp",                 50,  50, fromSvg,         "killer.svg,killer-lights2.svg", 0, bmpKeyed},
    {"Graphics/enemies/enemy3.bmp",                  50,  50, fromSvg,         "demon.svg", 0, bmpKeyed},
    {"Graphics/enemies/enemy41.bmp",                 50,  50, fromSvg,         "mine.svg,mine-lit.svg", 0, bmpKeyed},
    {"Graphics/enemies/enemy42.bmp",                 50,  50, fromSvg,         "mine.svg", 0, bmpKeyed},
    {"Graphics/enemies/enemy5.bmp",                  50,  50, fromSvg,         "cosmic.svg", 0, bmpKeyed},
    {"Graphics/enemies/enemy6.bmp",                  50,  50, fromSvg,         "banisher.svg", 0, bmpKeyed},
    {"Graphics/enemies/enemy7.bmp",                  50,  50, fromSvg,         "shark.svg", 0, bmpKeyed},
    {"Graphics/enemies/asteroid1.bmp",               50,  50, fromAsteroid,    "", 0, bmpKeyed},
    {"Graphics/enemies/asteroid2.bmp",               50,  50, fromAsteroid,    "", 1, bmpKeyed},
    {"Graphics/enemies/asteroid3.bmp",               50,  50, fromAsteroid,    "", 2, bmpKeyed},
    {"Graphics/enemies/asteroid4.bmp",               50,  50, fromAsteroid,    "", 3, bmpKeyed},
    {"Graphics/enemies/boss11.bmp",                 150, 150, fromSvg,         "mastar.svg,mastar-core1.svg", 0, bmpKeyed},
    {"Graphics/enemies/boss12.bmp",                 150, 150, fromSvg,         "mastar.svg,mastar-core2.svg", 0, bmpKeyed},
    {"Graphics/enemies/boss21.bmp",                 150, 150, fromSvg,         "drevak1.svg,drevak1-lights1.svg", 0, bmpKeyed},
    {"Graphics/enemies/boss22.bmp",                 150, 150, fromSvg,         "drevak1.svg,drevak1-lights2.svg", 0, bmpKeyed},
    {"Graphics/enemies/boss23.bmp",                 150, 150, fromSvg,         "drevak1.svg,drevak1-lights3.svg", 0, bmpKeyed},
    {"Graphics/enemies/boss24.bmp",                 150, 150, fromSvg,         "drevak1.svg,drevak1-lights4.svg", 0, bmpKeyed},
};
// Adding or dropping a row needs this count changed with it, or the build stops.
static_assert(sizeof(pictures) / sizeof(pictures[0]) == 53, "one row per picture the game reads");

// Lays one SVG over whatever c already holds, so repeated calls build up layers. c must have been
// through init, since its w and h decide the rendering size. On failure the reason goes to stderr
// and c is left untouched.
bool renderSvg(const std::string& path, Canvas& c) {
    // GLib wants the error pointer null before a call that may fill it; a filled error belongs to
    // the caller, which is why both failure paths free it.
    GError* error = 0;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) {
        fprintf(stderr, "drevak-bake: cannot read %s: %s\n", path.c_str(),
                error ? error->message : "unknown error");
        if (error)
            g_error_free(error);
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.w, c.h);
    cairo_t* cr = cairo_create(surface);
    // The viewport spans the whole surface and librsvg scales the document to fit it, so a
    // drawing's own size need not match the table's w and h.
    RsvgRectangle viewport = {0, 0, (double)c.w, (double)c.h};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    // A failed render does not return here: the cleanup below must run either way, and ok carries
    // the result to the end.
    if (!ok) {
        fprintf(stderr, "drevak-bake: cannot render %s: %s\n", path.c_str(),
                error ? error->message : "unknown error");
        if (error)
            g_error_free(error);
    }
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    if (ok) {
        // Cairo's pixels are premultiplied 0xAARRGGBB words, like the canvas.
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Cairo sets the row length in bytes, so rows are found by stride on a byte pointer,
        // before the cast to whole words.
        int stride = cairo_image_surface_get_stride(surface);
        Canvas layer;
        layer.init(c.w, c.h);
        for (int y = 0; y < c.h; y++) {
            const uint32_t* row = (const uint32_t*)(data + (size_t)y * stride);
            for (int x = 0; x < c.w; x++) {
                // Reading whole words and shifting gives the same channels on either byte order.
                // For example 0x80400000 gives alpha 128/255, about 0.5, and red 64/255, about
                // 0.25, which is half-covered mid red.
                uint32_t p = row[x];
                layer.at(x, y) = Rgba{((p >> 16) & 0xFF) / 255.0f, ((p >> 8) & 0xFF) / 255.0f,
                                      (p & 0xFF) / 255.0f, (p >> 24) / 255.0f};
            }
        }
        c.over(layer, 0, 0);
    }
    // data points into the surface's own memory, so the surface can go only after the copy is
    // finished.
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return ok;
}

// Splits the list at commas and renders each name in turn onto the same canvas. The first failure
// ends it, with the layers drawn so far still on c.
static bool makeFromSvg(const BakeContext& ctx, const char* source, Canvas& c) {
    std::string list = source;
    size_t start = 0;
    while (start <= list.size()) {
        // With "cruiser.svg,cruiser-damage.svg" the first comma is at 11, so the first name is the
        // 11 characters from 0 and start moves to 12; the second search finds no comma, takes the
        // rest and ends the loop.
        size_t comma = list.find(',', start);
        std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // An empty name, as from a doubled or trailing comma, is skipped rather than looked up as
        // a file.
        if (!name.empty() && !renderSvg(ctx.artDir + "/" + name, c))
            return false;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

// Makes the folders on the way to a file.
static void makeParents(const std::string& path) {
    // Each slash ends one parent, so "out/Graphics/player1.bmp" makes out and then out/Graphics,
    // outermost first as mkdir needs. Starting at 1 passes over the leading slash of an absolute
    // path. The result of mkdir is not looked at, because an existing folder also makes it fail; a
    // folder that is still missing shows up when writeBmp cannot open the file.
    for (size_t i = 1; i < path.size(); i++)
        if (path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
}

// Runs the maker a row names on a canvas that is already sized and clear. Only the SVG and
// lettering cases can report failure; the other makers' cases answer true.
static bool makePicture(const BakeContext& ctx, const PictureRow& row, Canvas& c) {
    switch (row.maker) {
    case fromSvg:
        return makeFromSvg(ctx, row.source, c);
    case fromLettering:
        // The cast checks nothing, and makeLettering indexes its style table with the value, so
        // variant must be a Letter below letterCount.
        return makeLettering(ctx, (Letter)row.variant, c);
    case fromStarfield:
        makeStarfield(c);
        return true;
    case fromPauseBase:
        makePauseBase(c);
        return true;
    case fromPauseStars:
        makePauseStars(c, row.variant);
        return true;
    case fromAsteroid:
        makeAsteroid(c, row.variant);
        return true;
    case fromExplosion:
        makeExplosion(c, row.variant);
        return true;
    case fromBigExplosion:
        makeBigExplosion(c, row.variant);
        return true;
    case fromRubble:
        makeRubble(c, row.variant);
        return true;
    case fromFlash:
        makeFlash(c);
        return true;
    }
    // Reached only when maker matches none of the cases above; a new Maker needs its own case, or
    // its rows fail here.
    return false;
}

// Takes each row through drawing, folder creation and writing, and returns false at the first
// failure. Files written before that stay in the output folder.
bool bakePictures(const BakeContext& ctx) {
    for (const PictureRow& row : pictures) {
        // A new canvas for each row keeps one picture's pixels out of the next.
        Canvas c;
        c.init(row.w, row.h);
        if (!makePicture(ctx, row, c)) {
            fprintf(stderr, "drevak-bake: could not make %s\n", row.file);
            return false;
        }
        std::string path = ctx.outDir + "/" + row.file;
        // Comes before writeBmp, because fopen creates the file but not the folders above it.
        makeParents(path);
        if (!writeBmp(path, c, row.mode)) {
            fprintf(stderr, "drevak-bake: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
