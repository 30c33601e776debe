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

// The game over at its heaviest: the busy moment with the user's ship destroyed,
// the blackout grown to the whole screen and the game-over banner shown.
void buildGameOverWorld();

// The pause screen in the middle of the busy moment: its three layers at
// offsets where both copies of each are on screen, no key held.
void buildPauseScreen();

// The frames the benchmarks time, by name.
enum Frame { busyFrame, gameOverFrame, pauseFrame };
const int frameCount = 3;
extern const char* const frameNames[frameCount];

// Builds the moment of `frame` and draws it once onto the screen (a game step,
// or a pause pass).
void drawFrame(Frame frame);

// drawFrame, then saves the screen: as a BMP file, or, for a name ending in ".raw", as the
// screen's bytes exactly as they are in memory (pitch times height). False if
// the file cannot be written.
bool saveFrame(Frame frame, const char* file);

// Prints the decoded size of every picture of the data folder ("pictures COUNT
// BYTES") and of the three fonts ("fonts 3 BYTES"), for the memory report.
void printDecodedSizes();

// The 60-character dialogue line the HUD and text benchmarks draw.
const int dialogueLength = 60;
extern const char* const dialogueLine;

} // namespace bench

#endif
