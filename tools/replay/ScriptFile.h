// Reading a replay script file into the steps the run takes, in time order.
#ifndef DREVAK_SCRIPTFILE_H
#define DREVAK_SCRIPTFILE_H

#include <SDL.h>

#include <string>
#include <vector>

// A script line as the run keeps it: 16 bytes, with shot names in one pool,
// so that a large script's lines take little more memory than its text.
struct Step {
    Uint32 ms;
    Uint32 value;    // stall: how far the clock jumps; shot: where its name starts in shotNames
    int lineNumber;
    Uint16 key;      // press and release
    Uint8 verb;      // a ReplayVerb
};

extern std::vector<Step> steps;  // in time order; lines with equal times in script order
extern std::string shotNames;    // each name followed by a NUL
extern Uint32 lastMs;            // the run ends once the clock has passed this

// Reads and parses the script at `path` into the steps; false with the
// message in `why`.
bool readScript(const char* path, std::string& why);

#endif
