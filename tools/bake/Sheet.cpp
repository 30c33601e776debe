// The art sheet: the baked pictures at their real size, big ones first, each over
// a dark checkerboard (so magenta, the transparent colour, shows as the board)
// with its file name underneath.
#include "Sheet.h"

#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "Bmp.h"
#include "Text.h"

struct SheetItem {
    std::string name;  // path under the data folder
    Canvas picture;
};

// Collects every .bmp under dir, with names relative to base.
static void collect(const std::string& base, const std::string& rel, std::vector<SheetItem>& items) {
    std::string dir = base + "/" + rel;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    std::vector<std::string> names;
    while (struct dirent* e = readdir(d))
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        std::string path = rel + "/" + n;
        struct stat st;
        if (stat((base + "/" + path).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            collect(base, path, items);
        } else if (n.size() > 4 && n.compare(n.size() - 4, 4, ".bmp") == 0) {
            SheetItem item;
            item.name = path;
            if (readBmp(base + "/" + path, item.picture))
                items.push_back(item);
        }
    }
}

static const int sheetWidth = 1660;
static const int gap = 14;
static const int labelHeight = 16;

bool makeSheet(const std::string& dataDir, const std::string& outBmp, const char* sans) {
    std::vector<SheetItem> items;
    collect(dataDir, "Graphics", items);
    if (items.empty()) {
        fprintf(stderr, "drevak-bake: no pictures under %s/Graphics\n", dataDir.c_str());
        return false;
    }
    // Tallest first, so each row holds pictures of like height; names break ties.
    std::stable_sort(items.begin(), items.end(), [](const SheetItem& a, const SheetItem& b) {
        return a.picture.h > b.picture.h;
    });
    // Row layout.
    struct Place {
        int x, y;
    };
    std::vector<Place> places(items.size());
    int x = gap, y = gap, rowH = 0;
    for (size_t i = 0; i < items.size(); i++) {
        // Room for the label: about 6 pixels a character at 11 pixels.
        int labelW = (int)(items[i].name.size() - 9) * 6 + 4;
        int w = std::max(items[i].picture.w, labelW), h = items[i].picture.h + labelHeight;
        if (x + w + gap > sheetWidth) {
            x = gap;
            y += rowH + gap;
            rowH = 0;
        }
        places[i] = Place{x, y};
        x += w + gap;
        rowH = std::max(rowH, h);
    }
    Canvas sheet;
    sheet.init(sheetWidth, y + rowH + gap);
    sheet.fill(0.05f, 0.05f, 0.06f, 1);
    for (size_t i = 0; i < items.size(); i++) {
        const Canvas& p = items[i].picture;
        int px = places[i].x, py = places[i].y;
        for (int j = 0; j < p.h; j++)
            for (int k = 0; k < p.w; k++) {
                bool dark = ((k / 6) + (j / 6)) % 2;
                float v = dark ? 0.16f : 0.24f;
                sheet.at(px + k, py + j) = Rgba{v, v * 1.05f, v * 1.1f, 1};
            }
        sheet.over(p, px, py);
        Mask label;
        if (textMask(sans, 11, items[i].name.c_str() + 9, 0, 0, label))  // without "Graphics/"
            for (int j = 0; j < label.h; j++)
                for (int k = 0; k < label.w; k++)
                    sheet.blend(px + k, py + p.h + 3 + j, 0.85f, 0.9f, 1.0f, label.get(k, j));
    }
    return writeBmp(outBmp, sheet, bmpOpaque);
}
