// Shared test helpers.
#include "support/TestEnv.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>


namespace testenv {

static std::vector<std::string> tempDirs;

// Runs at normal exit through atexit; each folder goes with all its contents, and a failed removal
// is only reported, so the others are still tried.
static void removeTempDirs() {
    for (size_t i = 0; i < tempDirs.size(); i++) {
        std::string cmd = "rm -rf '" + tempDirs[i] + "'";
        if (system(cmd.c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", tempDirs[i].c_str());
    }
}

std::string dataDir() { return DREVAK_DATA_DIR; }

std::string makeTempDir() {
    // mkdtemp overwrites the six X's in place, so this must be a writable array, not a pointer to
    // a literal.
    char pattern[] = "/tmp/drevak-test-XXXXXX";
    char* dir = mkdtemp(pattern);
    if (!dir)
        return "";
    // The list is empty only before the first folder is recorded, so the clean-up is registered
    // once; this test must come before the push_back.
    if (tempDirs.empty())
        atexit(removeTempDirs);
    tempDirs.push_back(dir);
    return dir;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    size_t n = fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return n == bytes.size();
}

std::string readFile(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return "";
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

void inDir(const std::string& dir, void (*fn)(void*), void* arg) {
    char old[4096];
    // An empty old marks that there is no known folder to go back to, and the return below is then
    // skipped.
    if (!getcwd(old, sizeof(old)))
        old[0] = 0;
    // If dir cannot be entered, fn is not called at all and the caller is not told.
    if (chdir(dir.c_str()) != 0)
        return;
    fn(arg);
    if (old[0] && chdir(old) != 0)
        perror("chdir back");
}

Uint32 nextRandom(Uint32& state) {
    // Unsigned arithmetic wraps at 32 bits; from state 0 the first value is 1013904223.
    state = state * 1664525u + 1013904223u;
    return state;
}

void fillRandom(SDL_Surface* s, Uint32 seed) {
    Uint32 state = seed;
    // Rows are found by pitch, which may exceed w * 4; any padding bytes are left as they were.
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x] = nextRandom(state);
}

SDL_Surface* randomCanvas(Uint32 seed) {
    SDL_Surface* c = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    fillRandom(c, seed);
    return c;
}

// Adds every .bmp below base/rel to out, as paths relative to base.
static void collectPictures(const std::string& base, const std::string& rel,
                            std::vector<std::string>& out) {
    DIR* d = opendir((base + "/" + rel).c_str());
    if (!d)
        return;
    while (struct dirent* e = readdir(d)) {
        std::string n = e->d_name;
        // Skips "." and "..", without which the recursion would loop, and hidden entries too.
        if (n[0] == '.')
            continue;
        std::string path = rel + "/" + n;
        struct stat st;
        if (stat((base + "/" + path).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            collectPictures(base, path, out);
        else if (n.size() > 4 && n.compare(n.size() - 4, 4, ".bmp") == 0)
            out.push_back(path);
    }
    closedir(d);
}

std::vector<std::string> bakedPictures() {
    std::vector<std::string> out;
    collectPictures(dataDir(), "Graphics", out);
    // readdir gives no fixed order, so sorting keeps the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace testenv
