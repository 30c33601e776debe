// Replay scripts: one timed action per line ("at MS press KEY", "release KEY",
// "quit", "shot FILE", "dump", "stall MS2"); blank lines and # comments are ignored.
#ifndef DREVAK_REPLAYSCRIPT_H
#define DREVAK_REPLAYSCRIPT_H

#include <SDL.h>

#include <string>
#include <vector>

enum ReplayVerb { verbPress, verbRelease, verbQuit, verbShot, verbDump, verbStall };

class ReplayLine {
public:
    Uint32 ms;
    ReplayVerb verb;
    SDLKey key;        // press and release
    Uint32 stallMs;    // stall: how far the clock jumps
    std::string file;  // shot
    int lineNumber;    // in the script, for messages
};

// Longest file name a shot may give.
const int maxShotName = 4096;
// Bytes of a script word that a message shows; a longer word is cut there.
const int maxQuotedBytes = 40;
// The latest time a line may have, or a stall may carry the clock to: the
// clock must still reach it, and the flip after it (a shot or a dump waits for
// the first flip at or after its time), before its 32 bits wrap to 0. Between
// two flips the clock moves up to 117 ms (a game's step comes 101 ms after the
// pass of the last one, and its flip adds 16); 256 ms leave room to spare.
// Later times, and lines that the lines before them could carry the clock past
// it, are refused as malformed lines.
const Uint32 maxReachMs = 0xFFFFFFFFu - 255;

// A script word as a message shows it: in double quotes, with control bytes,
// bytes above 126, quotes and backslashes escaped (\x1b, \", \\), and cut
// after maxQuotedBytes bytes with the word's length given: "aaaa"... (5000 bytes).
std::string quoteWord(const std::string& word);

// What is wrong with a shot's file name, or "" if nothing is: a shot is written
// only inside the folder the tool runs in, so the name must be a relative path
// with no ".." in it (and no NUL byte, which would cut it short).
std::string shotNameFault(const std::string& name);

// The key named in a script (SPACE, RETURN, LEFT, P, 1, ...); SDLK_UNKNOWN if none.
SDLKey replayKey(const std::string& name);

// Reads a script a piece at a time, so that a large one is never held whole:
// every action line goes to `take` as soon as it is complete. A leading UTF-8
// byte order mark is skipped.
class ReplayReader {
public:
    void (*take)(const ReplayLine& line, void* context);
    void* context;
    int number;           // lines begun so far
    std::string partial;  // the line begun in an earlier piece
    std::string error;    // "line N: what is wrong", once a line was malformed

    void init(void (*take)(const ReplayLine&, void*), void* context);
    // The next bytes of the script; false once a line is malformed.
    bool feed(const char* bytes, size_t size);
    // The end of the script (its last line may have no newline); false if it is malformed.
    bool finish();

private:
    bool line(const char* text, size_t size);
};

// The clock-reach rule for what comes before a line: takes lines in time
// order (script order for equal times) and refuses the first that the lines
// before it could carry the clock past maxReachMs. A stall comes at the first
// pass at or after its time, up to 15 ms later (passes are at most a flip
// apart), and moves the clock on by its time; inputs fill the event queue, and
// those it cannot hold wait a pass each time it is full.
class ClockReach {
public:
    unsigned long long clock;  // latest the clock can be when the line is taken
    unsigned long long inputs; // presses, releases and quits so far

    void init() { clock = 0; inputs = 0; }
    // False with `error` set when the line, or its stall, goes too far.
    bool take(Uint32 ms, ReplayVerb verb, Uint32 stallMs, int lineNumber, std::string& error);
};

// Parses a whole script. On the first malformed line returns false with
// `error` set to "line N: what is wrong"; lines are kept in script order.
bool parseReplayScript(const std::string& text, std::vector<ReplayLine>& lines,
                       std::string& error);

#endif
