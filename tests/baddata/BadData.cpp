// Fixture helpers of the bad-data tests.
#include "BadData.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "support/TestEnv.h"

namespace baddata {

void writeGoodFont(const std::string& folder) {
    mkdir(folder.c_str(), 0755);
    std::string raw(256, '\0');
    for (int i = 0; i < 256; i++)
        raw[i] = (char)(i % 3 ? 200 : 0);
    testenv::writeFile(folder + "/font.ini", "16\n");
    testenv::writeFile(folder + "/font.raw", raw);
    testenv::writeFile(folder + "/font.dat", std::string(256, '\6'));
}

std::string goodBmpBytes(int w, int h) {
    std::string path = testenv::makeTempDir() + "/good.bmp";
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, NULL, 0x3366CC);
    int saved = SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    return saved == 0 ? testenv::readFile(path) : "";
}

std::string pixelsOf(SDL_Surface* s) {
    std::string bytes;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++)
        bytes.append((const char*)s->pixels + y * s->pitch, s->w * s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    return bytes;
}

int runCommand(const std::string& command) {
    int status = system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}


} // namespace baddata
