// Glyph rendering with FreeType for the font folders and the text in pictures.
#include "Text.h"

#include <math.h>
#include <stdio.h>
#include <sys/stat.h>

#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

static FT_Library library() {
    static FT_Library lib = 0;
    if (!lib && FT_Init_FreeType(&lib) != 0) {
        fprintf(stderr, "drevak-bake: FreeType does not start\n");
        lib = 0;
    }
    return lib;
}

static FT_Face openFace(const char* path, int pixelSize) {
    FT_Library lib = library();
    FT_Face face = 0;
    if (!lib || FT_New_Face(lib, path, 0, &face) != 0) {
        fprintf(stderr, "drevak-bake: cannot open font face %s\n", path);
        return 0;
    }
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    return face;
}

static bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "drevak-bake: cannot write %s\n", path.c_str());
        return false;
    }
    size_t n = fwrite(bytes.data(), 1, bytes.size(), f);
    return fclose(f) == 0 && n == bytes.size();
}

// The Unicode character drawn for a code of the game's text: ASCII as itself,
// the upper half as Latin-1; control codes and 127..159 get no glyph.
static unsigned long codePoint(int code) {
    if (code < 32 || (code >= 127 && code < 160))
        return 0;
    return (unsigned long)code;
}

bool bakeFont(const FontRecipe& recipe, const std::string& outDir) {
    FT_Face face = openFace(recipe.face, recipe.pixelSize);
    if (!face)
        return false;
    const int size = recipe.imageSize;
    const int cell = size / 16;
    std::vector<unsigned char> raw((size_t)size * size, 0);
    std::vector<unsigned char> widths(256, 0);

    // Hinted metrics of the face at this size, in whole pixels.
    int ascent = (int)(face->size->metrics.ascender >> 6);
    int descent = (int)(-(face->size->metrics.descender >> 6));
    // The baseline centres the face's full height (ascender to descender) in the cell.
    int baseline = (cell - (ascent + descent)) / 2 + ascent;

    FT_Load_Char(face, ' ', FT_LOAD_DEFAULT);
    int spaceWidth = (int)((face->glyph->advance.x + 32) >> 6);

    for (int code = 0; code < 256; code++) {
        unsigned long cp = codePoint(code);
        if (!cp || FT_Get_Char_Index(face, cp) == 0) {
            // No glyph: an empty cell that still moves the pen like a space.
            widths[code] = (unsigned char)spaceWidth;
            continue;
        }
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
            widths[code] = (unsigned char)spaceWidth;
            continue;
        }
        FT_GlyphSlot g = face->glyph;
        int w = (int)((g->advance.x + 32) >> 6);
        if (w > cell - 2)
            w = cell - 2;  // the game cuts w + 2 columns out of the cell
        widths[code] = (unsigned char)w;

        int cellX = (code % 16) * cell, cellY = (code / 16) * cell;
        // The game cuts the strip [cell/2 - w/2, cell/2 - w/2 + w + 2) of the cell:
        // the pen origin sits at its left edge.
        int stripLeft = cell / 2 - w / 2;
        int left = g->bitmap_left;
        int bw = (int)g->bitmap.width, bh = (int)g->bitmap.rows;
        // A glyph that hangs out of the strip on the left is moved in, as far as
        // its right side allows.
        if (left < 0) {
            int room = w + 2 - (left + bw);
            int shift = -left < room ? -left : room;
            if (shift > 0)
                left += shift;
        }
        int top = baseline - g->bitmap_top;
        for (int j = 0; j < bh; j++) {
            int y = top + j;
            if (y < 0 || y >= cell)
                continue;
            for (int i = 0; i < bw; i++) {
                int x = left + i;
                if (x < 0 || x >= w + 2)
                    continue;
                int cx = stripLeft + x;
                if (cx < 0 || cx >= cell)
                    continue;
                unsigned char v = g->bitmap.buffer[j * g->bitmap.pitch + i];
                unsigned char& d = raw[(size_t)(cellY + y) * size + cellX + cx];
                if (v > d)
                    d = v;
            }
        }
    }
    FT_Done_Face(face);

    std::string dir = outDir + "/" + recipe.folder;
    mkdir(dir.c_str(), 0755);
    char ini[32];
    int n = snprintf(ini, sizeof(ini), "%d\n", size);
    std::vector<unsigned char> iniBytes(ini, ini + n);
    return writeBytes(dir + "/font.ini", iniBytes) && writeBytes(dir + "/font.raw", raw) &&
           writeBytes(dir + "/font.dat", widths);
}

bool textMask(const char* facePath, int pixelSize, const char* text, int pad, float tracking, Mask& out) {
    FT_Face face = openFace(facePath, pixelSize);
    if (!face)
        return false;
    // First pass: the pen positions and the ink's extent.
    struct Placed {
        float pen;
        FT_UInt index;
    };
    std::vector<Placed> placed;
    float pen = 0;
    FT_UInt prev = 0;
    bool kerning = FT_HAS_KERNING(face);
    for (const char* c = text; *c; c++) {
        FT_UInt index = FT_Get_Char_Index(face, (unsigned char)*c);
        if (kerning && prev && index) {
            FT_Vector k;
            FT_Get_Kerning(face, prev, index, FT_KERNING_UNFITTED, &k);
            pen += k.x / 64.0f;
        }
        placed.push_back(Placed{pen, index});
        FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING);
        pen += face->glyph->advance.x / 64.0f + tracking;
        prev = index;
    }
    int ascent = (int)ceilf(face->size->metrics.ascender / 64.0f);
    int descent = (int)ceilf(-face->size->metrics.descender / 64.0f);
    // Ink bounds, measured from the rendered bitmaps.
    int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    for (size_t i = 0; i < placed.size(); i++) {
        float p = placed[i].pen;
        FT_Vector shift = {(FT_Pos)lroundf((p - floorf(p)) * 64), 0};
        FT_Set_Transform(face, 0, &shift);
        FT_Load_Glyph(face, placed[i].index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
        FT_GlyphSlot g = face->glyph;
        if (g->bitmap.width == 0)
            continue;
        int x0 = (int)floorf(p) + g->bitmap_left, y0 = ascent - g->bitmap_top;
        if (x0 < minX) minX = x0;
        if (y0 < minY) minY = y0;
        if (x0 + (int)g->bitmap.width > maxX) maxX = x0 + g->bitmap.width;
        if (y0 + (int)g->bitmap.rows > maxY) maxY = y0 + g->bitmap.rows;
    }
    if (minX > maxX) {
        minX = 0, maxX = 1, minY = 0, maxY = ascent + descent;
    }
    out.init(maxX - minX + 2 * pad, maxY - minY + 2 * pad);
    for (size_t i = 0; i < placed.size(); i++) {
        float p = placed[i].pen;
        FT_Vector shift = {(FT_Pos)lroundf((p - floorf(p)) * 64), 0};
        FT_Set_Transform(face, 0, &shift);
        FT_Load_Glyph(face, placed[i].index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
        FT_GlyphSlot g = face->glyph;
        int x0 = (int)floorf(p) + g->bitmap_left - minX + pad;
        int y0 = ascent - g->bitmap_top - minY + pad;
        for (int j = 0; j < (int)g->bitmap.rows; j++)
            for (int k = 0; k < (int)g->bitmap.width; k++) {
                int x = x0 + k, y = y0 + j;
                if (x < 0 || y < 0 || x >= out.w || y >= out.h)
                    continue;
                float v = g->bitmap.buffer[j * g->bitmap.pitch + k] / 255.0f;
                if (v > out.at(x, y))
                    out.at(x, y) = v;
            }
    }
    FT_Set_Transform(face, 0, 0);
    FT_Done_Face(face);
    return true;
}
