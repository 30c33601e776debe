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
// Bytes of a script word that a message shows; a longer word is cut there.
const int maxQuotedBytes = 40;

// A script word as a message shows it: in double quotes, with control bytes,
// bytes above 126, quotes and backslashes escaped (\x1b, \", \\), and cut
// after maxQuotedBytes bytes with the word's length given: "aaaa"... (5000 bytes).
std::string quoteWord(const std::string& word);

// What is wrong with a shot's file name, or "" if nothing is: a shot is written
// only inside the folder the tool runs in, so the name must be a relative path
// with no ".." in it.
std::string shotNameFault(const std::string& name);

// The key named in a script (SPACE, RETURN, LEFT, P, 1, ...); SDLK_UNKNOWN if none.
SDLKey replayKey(const std::string& name);

// Parses a whole script. On the first malformed line returns false with
// `error` set to "line N: what is wrong"; lines are kept in script order.
bool parseReplayScript(const std::string& text, std::vector<ReplayLine>& lines,
                       std::string& error);

#endif
