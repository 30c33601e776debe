// Running the replay tool from tests.
#include "Replay.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "support/Programs.h"
#include "support/TestEnv.h"

// Runs the replay tool in the baked data folder and keeps the dump lines of
// its standard output.
static ReplayRun run(const std::string& scriptPath) {
    testenv::ProgramRun program = testenv::runReplay(testenv::dataDir(), scriptPath);
    ReplayRun result;
    result.exitStatus = program.status;
    result.errors = program.err;
    size_t start = 0;
    // Only text closed by a newline counts, so an unfinished last line is dropped. An empty line
    // has its newline at start and fails the brace test.
    for (size_t end; (end = program.out.find('\n', start)) != std::string::npos; start = end + 1)
        if (program.out[start] == '{')
            result.dumps.push_back(program.out.substr(start, end - start));
    return result;
}

ReplayRun runReplayFile(const std::string& name) {
    return run(std::string(DREVAK_SOURCE_DIR) + "/tests/replays/" + name);
}

ReplayRun runReplayText(const std::string& script) {
    std::string path = testenv::makeTempDir() + "/script.txt";
    // An ASSERT macro returns void and can't be used in a function that returns a value.
    EXPECT_TRUE(testenv::writeFile(path, script));
    return run(path);
}

// Position just after "key": in json, or npos.
static size_t valueAt(const std::string& json, const std::string& key) {
    // The quotes and colon keep "t" from matching "text". The first match in the line wins, nested
    // or not, so cut out the object first when several hold the same key.
    std::string pattern = "\"" + key + "\":";
    size_t at = json.find(pattern);
    return at == std::string::npos ? at : at + pattern.size();
}

long long jsonInt(const std::string& json, const std::string& key) {
    size_t at = valueAt(json, key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no field " << key << " in " << json.substr(0, 200);
        // ADD_FAILURE doesn't stop the test, so callers go on with this value.
        return -999999999;
    }
    // Parsing stops at the first character that is no digit: 12.7 reads as 12, and a quoted value
    // as 0 with no failure reported.
    return strtoll(json.c_str() + at, 0, 10);
}

std::string jsonText(const std::string& json, const std::string& key) {
    size_t at = valueAt(json, key);
    if (at == std::string::npos || json[at] != '"') {
        ADD_FAILURE() << "no text field " << key;
        return "";
    }
    std::string out;
    for (size_t i = at + 1; i < json.size() && json[i] != '"'; i++) {
        // The backslash is dropped and the next character kept as it is, so an escaped quote
        // doesn't end the text.
        if (json[i] == '\\' && i + 1 < json.size())
            i++;
        out += json[i];
    }
    return out;
}

std::string jsonObject(const std::string& json, const std::string& key) {
    size_t at = valueAt(json, key);
    if (at == std::string::npos || json[at] != '{') {
        ADD_FAILURE() << "no object field " << key;
        return "";
    }
    // This ends at the first closing brace, so the object must not hold another one.
    return json.substr(at, json.find('}', at) - at + 1);
}

std::string jsonEnemy(const std::string& json, int slot) {
    // The comma keeps slot 1 from matching slot 10; "slot" has to be the object's first field.
    std::string pattern = "{\"slot\":" + std::to_string(slot) + ",";
    size_t at = json.find(pattern);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no enemy slot " << slot;
        return "";
    }
    return json.substr(at, json.find('}', at) - at + 1);
}

std::string dumpAt(const ReplayRun& run, long long ms) {
    // Takes the first match in output order, which is the earliest only while the dumps stand in
    // rising "t".
    for (const std::string& d : run.dumps)
        if (jsonInt(d, "t") >= ms)
            return d;
    ADD_FAILURE() << "no dump at or after " << ms;
    return "";
}

std::string dumpBefore(const ReplayRun& run, long long ms) {
    std::string found;
    for (const std::string& d : run.dumps)
        if (jsonInt(d, "t") < ms)
            found = d;
    if (found.empty())
        ADD_FAILURE() << "no dump before " << ms;
    return found;
}
