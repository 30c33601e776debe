// Entry point: SDL 1.2 on Linux has no entry layer of its own, so this is it.
#include <stdlib.h>

#include "shell/Shell.h"

int main(int argc, char** argv) {
    atexit(SDL_Quit);
    return SDL_main(argc, argv);
}
