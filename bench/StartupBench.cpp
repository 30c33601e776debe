// Start-up: from SDL initialisation to the first title frame, and the same
// followed by every other picture the five levels show.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/BusyWorld.h"
#include "platform/Scripted.h"
#include "shell/Shell.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What SDL_main does before the title screen's loop, and its first pass: SDL
// with its audio and video, the full-screen mode, three fonts, seven pictures,
// then one title frame drawn and flipped. Each run starts with SDL shut down and
// no picture or font in memory (the files themselves are in the system's cache).
void BM_Startup(benchmark::State& state) {
    for (auto _ : state) {
        bench::shutDown();
        scripted::reset();
        auto start = std::chrono::steady_clock::now();
        bench::ensureStarted();
        int helpX = 800;
        titlePass(helpX);
        state.SetIterationTime(secondsSince(start));
    }
    bench::shutDown();
}
BENCHMARK(BM_Startup)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every BMP file below dir, sorted, as the game names them.
void findPictures(const std::string& dir, std::vector<std::string>& found) {
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    while (dirent* entry = readdir(d)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = dir + "/" + name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0)
            found.push_back(path);
        else
            findPictures(path, found);
    }
    closedir(d);
    std::sort(found.begin(), found.end());
}

long long surfaceBytes(const SDL_Surface* s) { return s ? (long long)s->pitch * s->h : 0; }

// What a loaded font holds: the display-format glyph picture, the tinted source
// pixels kept beside it and the width table.
long long fontBytes(const SDLFont* f) {
    if (!f)
        return 0;
    return surfaceBytes(f->image) + 4LL * f->imageSize * f->imageSize + 256 * (long long)sizeof(int);
}

} // namespace

namespace bench {

void printDecodedSizes() {
    ensureStarted();
    std::vector<std::string> names;
    findPictures("Graphics", names);
    static QuorSprite scratch;
    long long pictureBytes = 0;
    for (const std::string& name : names) {
        scratch.init();
        scratch.setSource(name.c_str(), 1);
        pictureBytes += surfaceBytes(scratch.frames[0]);
    }
    long long fonts = fontBytes(font1) + fontBytes(font2) + fontBytes(font3);
    printf("pictures %d %lld\nfonts 3 %lld\n", (int)names.size(), pictureBytes, fonts);
    shutDown();
}

} // namespace bench

namespace {

// Start-up to the first title frame, then every picture of the data folder read
// once (the levels' crafts, bullets, explosions, cruiser, gauges and banners: all
// the game's pictures are the data folder's). Counters give the decoded sizes.
void BM_StartupAllPictures(benchmark::State& state) {
    std::vector<std::string> names;
    findPictures("Graphics", names);
    static QuorSprite scratch;
    long long pictureBytes = 0;
    for (auto _ : state) {
        bench::shutDown();
        scripted::reset();
        auto start = std::chrono::steady_clock::now();
        bench::ensureStarted();
        int helpX = 800;
        titlePass(helpX);
        pictureBytes = 0;
        for (const std::string& name : names) {
            scratch.init();
            scratch.setSource(name.c_str(), 1);
            pictureBytes += surfaceBytes(scratch.frames[0]);
        }
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["pictures"] = (double)names.size();
    state.counters["pictureBytes"] = (double)pictureBytes;
    state.counters["fontBytes"] = (double)(fontBytes(font1) + fontBytes(font2) + fontBytes(font3));
    bench::shutDown();
}
BENCHMARK(BM_StartupAllPictures)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
