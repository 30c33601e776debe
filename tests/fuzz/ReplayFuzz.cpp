// Fuzz target for the replay script parser: any text either parses, and then
// writes back to a script that parses to the same lines, or fails with a message
// naming a line of the script.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "FuzzEnv.h"
#include "ReplayScript.h"

static const char* const keyNames[] = {"SPACE", "RETURN", "ESCAPE", "LEFT", "RIGHT", "UP", "DOWN",
                                       "LCTRL", "RCTRL", "LALT", "RALT", "CAPSLOCK", "P", "C",
                                       "H", "1", "2", "3", "4", "5"};

static void fail(const char* what, const std::string& detail) {
    fprintf(stderr, "replay fuzz: %s: %s\n", what, detail.c_str());
    abort();
}

static const char* keyName(SDLKey key) {
    for (const char* name : keyNames)
        if (replayKey(name) == key)
            return name;
    fail("a parsed key has no name", std::to_string(key));
    return 0;
}

// The script text of parsed lines, one per line.
static std::string writeBack(const std::vector<ReplayLine>& lines) {
    static const char* const verbs[] = {"press", "release", "quit", "shot", "dump"};
    std::string text;
    for (const ReplayLine& l : lines) {
        text += "at " + std::to_string(l.ms) + " " + verbs[l.verb];
        if (l.verb == verbPress || l.verb == verbRelease)
            text += std::string(" ") + keyName(l.key);
        else if (l.verb == verbShot)
            text += " " + l.file;
        text += "\n";
    }
    return text;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text((const char*)data, size);
    std::vector<ReplayLine> lines;
    std::string error;
    if (!parseReplayScript(text, lines, error)) {
        if (error.compare(0, 5, "line ") != 0 || error.size() < 7)
            fail("an error that names no line", error);
        int number = atoi(error.c_str() + 5);
        if (number < 1)
            fail("an error on line 0", error);
        // Messages are safe to print: no control bytes, and short whatever the input.
        for (char c : error)
            if ((unsigned char)c < 0x20 || (unsigned char)c > 0x7e)
                fail("an error with a byte that is not printable", error);
        if (error.size() > 400)
            fail("an error longer than 400 bytes", error.substr(0, 400));
        return 0;
    }
    int previous = 0;
    for (const ReplayLine& l : lines) {
        if (l.lineNumber <= previous)
            fail("line numbers out of order", std::to_string(l.lineNumber));
        previous = l.lineNumber;
        if (l.verb < verbPress || l.verb > verbDump)
            fail("a verb outside the table", std::to_string(l.verb));
        if (l.verb == verbShot && (l.file.empty() || l.file.size() > (size_t)maxShotName))
            fail("a shot without a usable file name", l.file);
        // A shot is written only inside the folder the tool runs in.
        if (l.verb == verbShot &&
            (l.file[0] == '/' || ("/" + l.file + "/").find("/../") != std::string::npos))
            fail("a shot outside the folder", l.file);
    }
    std::string again = writeBack(lines);
    std::vector<ReplayLine> reparsed;
    if (!parseReplayScript(again, reparsed, error))
        fail("the written-back script does not parse", error + "\n" + again);
    if (reparsed.size() != lines.size())
        fail("the written-back script has another number of lines", again);
    for (size_t i = 0; i < lines.size(); i++) {
        const ReplayLine& a = lines[i];
        const ReplayLine& b = reparsed[i];
        if (a.ms != b.ms || a.verb != b.verb || a.key != b.key || a.file != b.file)
            fail("a line changed on the way back", again);
    }
    return 0;
}
