// The world's state as JSON: one line on standard output for every dump line.
#ifndef DREVAK_DUMP_H
#define DREVAK_DUMP_H

#include <SDL.h>

// Writes one line of JSON with the world's state at time t; false if standard
// output failed (said on stderr once).
bool dump(Uint32 t);
// Flushes the dumps at the end of the run; false if standard output failed
// and that was not said yet (it is said now).
bool flushDumps();

#endif
