// Runs drevak-replay on a script in the baked data folder and reads back its
// dump lines, with small readers for the fields of a dump.
#ifndef DREVAK_E2E_REPLAY_H
#define DREVAK_E2E_REPLAY_H

#include <string>
#include <vector>

struct ReplayRun {
    int exitStatus;                  // -1 if it did not exit normally
    std::vector<std::string> dumps;  // one JSON object per line
    std::string errors;              // what it wrote to stderr
};

// Runs a committed script, tests/replays/NAME.
ReplayRun runReplayFile(const std::string& name);
// Runs a script given as text.
ReplayRun runReplayText(const std::string& script);

// Field readers for one dump line (or a part of one, as jsonObject returns).
long long jsonInt(const std::string& json, const std::string& key);
std::string jsonText(const std::string& json, const std::string& key);
// The {...} value of key, e.g. jsonObject(line, "player").
std::string jsonObject(const std::string& json, const std::string& key);
// The object of enemy slot `slot`.
std::string jsonEnemy(const std::string& json, int slot);

// The first dump whose "t" is at or after ms; empty if none.
std::string dumpAt(const ReplayRun& run, long long ms);
// The last dump whose "t" is before ms; empty if none.
std::string dumpBefore(const ReplayRun& run, long long ms);

#endif
