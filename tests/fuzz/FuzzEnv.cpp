// Set-up shared by the fuzz targets and by the corpus runner.
#include "FuzzEnv.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <SDL.h>

#include "platform/Scripted.h"
#include "sprite/QuorSprite.h"

namespace fuzzenv {

// Empty until setUp has finished, which is how setUp knows a later call has nothing to do.
static std::string scratch;

static void removeScratch() {
    if (scratch.empty())
        return;
    std::string cmd = "rm -rf '" + scratch + "'";
    if (system(cmd.c_str()) != 0)
        fprintf(stderr, "fuzz: could not remove %s\n", scratch.c_str());
}

void setUp() {
    if (!scratch.empty())
        return;
    // Must precede SDL_Init, which reads the variable to choose its driver; the 1 replaces a value
    // already set.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "fuzz: SDL_Init failed: %s\n", SDL_GetError());
        abort();
    }
    screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
    if (!screen) {
        fprintf(stderr, "fuzz: no video mode: %s\n", SDL_GetError());
        abort();
    }
    scripted::reset();
    // A writable array, since mkdtemp puts the folder's real name over the X's.
    char pattern[] = "/tmp/drevak-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) {
        perror("fuzz: mkdtemp");
        abort();
    }
    scratch = pattern;
    // Registered after scratch is constructed, so it runs before that string is destroyed; abort()
    // skips it and leaves the folder behind.
    atexit(removeScratch);
}

const std::string& scratchDir() { return scratch; }

void writeBytes(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        perror(path.c_str());
        abort();
    }
    // With size 0 data is never read, and the file is left empty.
    size_t n = size ? fwrite(data, 1, size, f) : 0;
    // fclose flushes buffered bytes, so a full disk may show only here.
    if (fclose(f) != 0 || n != size) {
        fprintf(stderr, "fuzz: short write to %s\n", path.c_str());
        abort();
    }
}

void removeFile(const std::string& path) { unlink(path.c_str()); }

} // namespace fuzzenv
