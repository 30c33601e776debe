// The benchmarks' shared set-up: the game started on the dummy video driver, and
// a busy moment of play built in the world for the frame and update benchmarks.
#ifndef DREVAK_BENCH_BUSYWORLD_H
#define DREVAK_BENCH_BUSYWORLD_H

#include "level/Level.h"

namespace bench {

// Starts the game as SDL_main does (SDL, video mode, fonts, shell pictures) when
// it is not running; the benchmarks that tear it down leave it stopped.
void ensureStarted();

// Undoes startUp: frees the fonts and every picture read, and quits SDL.
void shutDown();

// Builds the busy moment in lvl: level 2 with its cruiser, fifteen live enemies
// on screen with three bullets each in flight, the user's three bullets and heavy
// shot in flight, the charging icon shown, a dialogue line, a score and a last
// kill. Placed so that no shot hits anything and no craft leaves in one step.
// Caps Lock is held in the scripted key state so the icon stays up in gameStep.
void buildBusyWorld();

// Builds the busy moment, runs one game step on it and saves the screen as a
// BMP file; false if the file cannot be written.
bool saveBusyFrame(const char* file);

// Prints the decoded size of every picture of the data folder ("pictures COUNT
// BYTES") and of the three fonts ("fonts 3 BYTES"), for the memory report.
void printDecodedSizes();

// The 60-character dialogue line the HUD and text benchmarks draw.
const int dialogueLength = 60;
extern const char* const dialogueLine;

} // namespace bench

#endif
