// The browser build's entry point, in place of shell/main.cpp: with ASYNCIFY,
// main's first return to the browser comes at the game's first yield, and
// what it returns at the real end goes nowhere. So the game's status ends the
// runtime here, and the page (Module.onExit) can say that the game is over.
#include <emscripten.h>
#include <stdlib.h>

#include "shell/Shell.h"

int main(int argc, char** argv) {
    atexit(SDL_Quit);
    int status = SDL_main(argc, argv);
    emscripten_force_exit(status);
    return status;
}
