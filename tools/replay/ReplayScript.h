// Replay scripts: one timed action per line ("at MS press KEY", "release KEY",
// "quit", "shot FILE", "dump"); blank lines and # comments are ignored.
#ifndef DREVAK_REPLAYSCRIPT_H
#define DREVAK_REPLAYSCRIPT_H

#include <SDL.h>

#include <string>
#include <vector>

enum ReplayVerb { verbPress, verbRelease, verbQuit, verbShot, verbDump };

class ReplayLine {
public:
    Uint32 ms;
    ReplayVerb verb;
    SDLKey key;        // press and release
    std::string file;  // shot
    int lineNumber;    // in the script, for messages
};

// Longest file name a shot may give.
const int maxShotName = 4096;

// The key named in a script (SPACE, RETURN, LEFT, P, 1, ...); SDLK_UNKNOWN if none.
SDLKey replayKey(const std::string& name);

// Parses a whole script. On the first malformed line returns false with
// `error` set to "line N: what is wrong"; lines are kept in script order.
bool parseReplayScript(const std::string& text, std::vector<ReplayLine>& lines,
                       std::string& error);

#endif
