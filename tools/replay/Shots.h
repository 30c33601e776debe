// Shots and stopping: shots written beneath the run folder without following
// links, and the stop signals, whose handler removes a half-written shot.
#ifndef DREVAK_SHOTS_H
#define DREVAK_SHOTS_H

#include <SDL.h>

#include <string>

// Notes which stop signals were ignored when the tool started (nohup): those
// are left so. Called once, before the handlers are first set.
void noteIgnoredStops();
// Sets the handlers of SIGTERM, SIGINT and SIGHUP, which end the run at once.
void installStopHandlers();
// Holds the stop signals back (true) or lets them through again (false).
void holdStops(bool hold);
// Writes size bytes whole to fd with the stop signals held, except while it
// waits for room (a reader that stopped reading): a stop then ends the run at
// once, with the line cut where the reader stopped taking it. False with
// errno in `error` if the write failed.
bool writeHeld(int fd, const char* data, size_t size, int& error);

// Opens the folder the tool runs in, beneath which shots are written.
void openRunFolder();
// Saves a shot as a BMP file beneath the run folder; false with the reason in `why`.
bool saveShot(SDL_Surface* surface, const std::string& name, std::string& why);

#endif
