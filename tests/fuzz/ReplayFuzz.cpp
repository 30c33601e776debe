// Fuzz target for the replay script parser: any text either parses, and then
// writes back to a script that parses to the same lines, or fails with a message
// naming a line of the script. Parsed in pieces, as the replay tool reads a
// file, it gives the same lines or the same message.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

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
    static const char* const verbs[] = {"press", "release", "quit", "shot", "dump", "stall"};
    std::string text;
    for (const ReplayLine& l : lines) {
        text += "at " + std::to_string(l.ms) + " " + verbs[l.verb];
        if (l.verb == verbPress || l.verb == verbRelease)
            text += std::string(" ") + keyName(l.key);
        else if (l.verb == verbShot)
            text += " " + l.file;
        else if (l.verb == verbStall)
            text += " " + std::to_string(l.stallMs);
        text += "\n";
    }
    return text;
}

static void keep(const ReplayLine& line, void* lines) {
    static_cast<std::vector<ReplayLine>*>(lines)->push_back(line);
}

// Reads the text as the replay tool reads a file, `piece` bytes at a time.
static bool readInPieces(const std::string& text, size_t piece, std::vector<ReplayLine>& lines,
                         std::string& error) {
    ReplayReader reader;
    reader.init(keep, &lines);
    bool ok = true;
    for (size_t at = 0; ok && at < text.size(); at += piece)
        ok = reader.feed(text.data() + at, std::min(piece, text.size() - at));
    ok = ok && reader.finish();
    error = reader.error;
    return ok;
}

static bool sameLines(const std::vector<ReplayLine>& a, const std::vector<ReplayLine>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].ms != b[i].ms || a[i].verb != b[i].verb || a[i].key != b[i].key ||
            a[i].file != b[i].file || a[i].stallMs != b[i].stallMs ||
            a[i].lineNumber != b[i].lineNumber)
            return false;
    return true;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text((const char*)data, size);
    std::vector<ReplayLine> lines;
    std::string error;
    // Pieces of 1 to 8 bytes, so that lines, words and byte order marks are cut.
    std::vector<ReplayLine> whole, pieces;
    std::string wholeError, piecesError;
    bool wholeRead = readInPieces(text, text.size() + 1, whole, wholeError);
    bool piecesRead = readInPieces(text, 1 + (size ? data[0] % 8 : 0), pieces, piecesError);
    if (wholeRead != piecesRead || wholeError != piecesError || !sameLines(whole, pieces))
        fail("read in pieces, the script gives other lines or another message",
             wholeError + " / " + piecesError);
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
        if (l.verb < verbPress || l.verb > verbStall)
            fail("a verb outside the table", std::to_string(l.verb));
        if (l.verb == verbShot && (l.file.empty() || l.file.size() > (size_t)maxShotName))
            fail("a shot without a usable file name", l.file);
        // A shot is written only inside the folder the tool runs in.
        if (l.verb == verbShot &&
            (l.file[0] == '/' || ("/" + l.file + "/").find("/../") != std::string::npos))
            fail("a shot outside the folder", l.file);
        if (l.verb == verbShot && l.file.find('\0') != std::string::npos)
            fail("a shot name with a NUL byte", l.file);
        if (l.ms > maxReachMs)
            fail("a time the clock cannot reach", std::to_string(l.ms));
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
        if (a.ms != b.ms || a.verb != b.verb || a.key != b.key || a.file != b.file ||
            a.stallMs != b.stallMs)
            fail("a line changed on the way back", again);
    }
    return 0;
}
