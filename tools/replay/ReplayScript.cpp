// The replay script parser.
#include "ReplayScript.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <string.h>

#include <algorithm>

#include "platform/Scripted.h"
#include "shell/Escaped.h"

// Key names of the script and their SDL 1.2 codes.
struct KeyName {
    // Compared byte for byte with the script's word, so key names are case-sensitive: "P" is a
    // key, "p" is not.
    const char* name;
    SDLKey key;
};
static const KeyName keyNames[] = {
    {"SPACE", SDLK_SPACE}, {"RETURN", SDLK_RETURN}, {"ESCAPE", SDLK_ESCAPE},
    {"LEFT", SDLK_LEFT},   {"RIGHT", SDLK_RIGHT},   {"UP", SDLK_UP},
    {"DOWN", SDLK_DOWN},   {"LCTRL", SDLK_LCTRL},   {"RCTRL", SDLK_RCTRL},
    {"LALT", SDLK_LALT},   {"RALT", SDLK_RALT},     {"CAPSLOCK", SDLK_CAPSLOCK},
    {"P", SDLK_p},         {"C", SDLK_c},           {"H", SDLK_h},
    {"1", SDLK_1},         {"2", SDLK_2},           {"3", SDLK_3},
    {"4", SDLK_4},         {"5", SDLK_5},
};
// Adding or dropping a row stops the build until the 20 here is changed as well.
static_assert(sizeof(keyNames) / sizeof(keyNames[0]) == 20, "one row per script key");

// A linear search for an exact match. No row holds SDLK_UNKNOWN, so parseLine can take that result
// to mean that the name is not in the table.
SDLKey replayKey(const std::string& name) {
    for (const KeyName& k : keyNames)
        if (name == k.name)
            return k.key;
    return SDLK_UNKNOWN;
}

// A time in milliseconds: decimal digits only, within 32 bits.
static bool parseMs(const std::string& word, Uint32& ms) {
    // Ten digits are enough for any 32-bit value, and at most 9999999999 then reaches strtoull,
    // which cannot overflow 64 bits. Leading zeros count towards the ten.
    if (word.empty() || word.size() > 10)
        return false;
    // strtoull alone would accept a sign or leading blanks and stop quietly at the first other
    // character, so "-5" and "12x" are refused here.
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    unsigned long long v = strtoull(word.c_str(), 0, 10);
    // 4294967295 passes and 4294967296 does not; without this test the cast would turn the latter
    // into 0.
    if (v > 0xFFFFFFFFull)
        return false;
    ms = (Uint32)v;
    return true;
}

std::string quoteWord(const std::string& word) {
    // The cut is made before escaping, so the quoted text can come out longer than maxQuotedBytes.
    size_t shown = word.size() < (size_t)maxQuotedBytes ? word.size() : (size_t)maxQuotedBytes;
    std::string out = "\"" + escaped(word.data(), shown) + "\"";
    if (shown < word.size())
        out += "... (" + std::to_string(word.size()) + " bytes)";
    return out;
}

std::string shotNameFault(const std::string& name) {
    if (name.find('\0') != std::string::npos)
        return "holds a NUL byte";
    if (name[0] == '/')
        return "is an absolute path";
    // Checks the name one part at a time between slashes. For "a/../b" the parts are "a", then
    // ".." from 2 to 4, which is refused. Only a whole part counts, so "..a" and "a..b" pass.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return "goes up out of the folder (\"..\")";
        // After the last part this becomes size + 1 and ends the loop. A name ending in "/" gets
        // one more turn with an empty part, which compare allows at start == size.
        start = end + 1;
    }
    return "";
}

// Always returns false, so that a caller can set the message and give up in one statement.
static bool fail(std::string& error, int number, const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
}

static bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Parses one line (without its newline): true with `line` set, or with `empty`
// set when the line is blank or a comment; false when it is malformed.
static bool parseLine(const char* text, size_t size, int number, ReplayLine& line, bool& empty,
                      std::string& error) {
    const int kept = 5;  // one more word than the longest line has
    std::string w[kept];
    int words = 0;
    for (size_t i = 0; i < size;) {
        while (i < size && isSpace(text[i]))
            i++;
        // A "#" starts a comment only where a word would begin: "dump #x" has a comment, while
        // "shot a#b" names the file "a#b".
        if (i == size || text[i] == '#')
            break;
        size_t start = i;
        while (i < size && !isSpace(text[i]))
            i++;
        // Words past the fifth are counted but not stored, so the exact count tests below still
        // refuse a line of any length without w being overrun.
        if (words < kept)
            w[words].assign(text + start, i - start);
        words++;
    }
    empty = words == 0;
    if (empty)
        return true;

    // Fields that the verb does not use get fixed values, so whoever takes the line never reads an
    // unset one.
    line.lineNumber = number;
    line.key = SDLK_UNKNOWN;
    line.stallMs = 0;
    line.file.clear();
    if (w[0] != "at")
        return fail(error, number, "expected \"at MS ACTION\", found " + quoteWord(w[0]));
    // Must come before w[1] and w[2] are used; a lone "at" stops here.
    if (words < 3)
        return fail(error, number, "expected an action after the time");
    if (!parseMs(w[1], line.ms))
        return fail(error, number, quoteWord(w[1]) + " is not a time in milliseconds");
    if (line.ms > maxReachMs)
        return fail(error, number,
                    w[1] + " ms is later than the replay clock can reach (" +
                        std::to_string(maxReachMs) + " ms: its 32 bits wrap to 0 after it)");

    const std::string& verb = w[2];
    if (verb == "press" || verb == "release") {
        if (words != 4)
            return fail(error, number, verb + " takes one key");
        line.verb = verb == "press" ? verbPress : verbRelease;
        line.key = replayKey(w[3]);
        if (line.key == SDLK_UNKNOWN)
            return fail(error, number, "unknown key " + quoteWord(w[3]));
    } else if (verb == "quit" || verb == "dump") {
        if (words != 3)
            return fail(error, number, verb + " takes nothing after it");
        line.verb = verb == "quit" ? verbQuit : verbDump;
    } else if (verb == "stall") {
        if (words != 4)
            return fail(error, number, "stall takes one time in milliseconds");
        if (!parseMs(w[3], line.stallMs))
            return fail(error, number, quoteWord(w[3]) + " is not a time in milliseconds");
        line.verb = verbStall;
    } else if (verb == "shot") {
        if (words != 4)
            return fail(error, number, "shot takes one file name");
        if (w[3].size() > (size_t)maxShotName)
            return fail(error, number, "file name too long");
        std::string fault = shotNameFault(w[3]);
        if (!fault.empty())
            return fail(error, number,
                        "shot " + quoteWord(w[3]) + " " + fault +
                            ": shots are written only inside the folder the tool runs in");
        line.verb = verbShot;
        line.file = w[3];
    } else {
        return fail(error, number, "unknown action " + quoteWord(verb));
    }
    return true;
}

// The class has no constructor, so this must run before the first feed. It also clears an earlier
// error, which makes a reader usable for another script.
void ReplayReader::init(void (*takeLine)(const ReplayLine&, void*), void* takeContext) {
    take = takeLine;
    context = takeContext;
    number = 0;
    partial.clear();
    error.clear();
}

bool ReplayReader::line(const char* text, size_t size) {
    // Blank and comment lines count too, so messages give the line number an editor shows.
    number++;
    static const char byteOrderMark[] = "\xef\xbb\xbf";
    if (number == 1 && size >= 3 && memcmp(text, byteOrderMark, 3) == 0) {
        text += 3;
        size -= 3;
    }
    // Lets scripts with CRLF line ends through; one carriage return is dropped.
    if (size > 0 && text[size - 1] == '\r')
        size--;
    ReplayLine parsed;
    bool empty;
    if (!parseLine(text, size, number, parsed, empty, error))
        return false;
    // A NUL would cut the line short for anything that reads it as C text.
    const char* nul = (const char*)memchr(text, 0, size);
    if (nul)
        return fail(error, number, "a NUL byte at byte " + std::to_string(nul - text + 1));
    // The line passed on lives only for this call; a callback that wants to keep it must copy it.
    if (!empty)
        take(parsed, context);
    return true;
}

bool ReplayReader::feed(const char* bytes, size_t size) {
    // An error is final: later pieces are ignored until init is called again.
    if (!error.empty())
        return false;
    const char* end = bytes + size;
    while (bytes < end) {
        const char* newline = (const char*)memchr(bytes, '\n', end - bytes);
        if (!newline) {
            partial.append(bytes, end - bytes);
            return true;
        }
        bool ok;
        // A line that lies whole within this piece is parsed in place, without a copy. With the
        // pieces "at 5 qu" and "it\nat 9 dump\n", the first waits in partial, is completed to "at
        // 5 quit", and the second line is then read straight from the piece.
        if (partial.empty()) {
            ok = line(bytes, newline - bytes);
        } else {
            partial.append(bytes, newline - bytes);
            ok = line(partial.data(), partial.size());
            partial.clear();
            // clear keeps the capacity, so this asks for the memory of a long split line to be
            // given back.
            partial.shrink_to_fit();
        }
        if (!ok)
            return false;
        bytes = newline + 1;
    }
    return true;
}

bool ReplayReader::finish() {
    if (!error.empty())
        return false;
    // A script that ends in a newline leaves nothing here, so no extra line is counted.
    if (partial.empty())
        return true;
    bool ok = line(partial.data(), partial.size());
    partial.clear();
    return ok;
}

bool ClockReach::take(Uint32 ms, ReplayVerb verb, Uint32 stallMs, int lineNumber,
                      std::string& error) {
    // How late a stall may come after its time: the first pass at or after it.
    const Uint32 passLateMs = scripted::flipMs - 1;
    // The clock only moves forward. If earlier lines may have carried it to 5000, a line at 2000
    // is reckoned as taken at 5000.
    if (clock < ms)
        clock = ms;
    if (verb == verbStall) {
        clock += passLateMs + stallMs;
        if (clock <= maxReachMs)
            return true;
        return fail(error, lineNumber,
                    "the stall can take the clock to " + std::to_string(clock) +
                        " ms, later than it can reach (" + std::to_string(maxReachMs) +
                        " ms: its 32 bits wrap to 0 after it)");
    }
    if (verb == verbPress || verb == verbRelease || verb == verbQuit) {
        inputs++;
        // Counted over the whole script and never reset, so every time another queueCapacity
        // inputs have gone by, one more flip is added, even if they were far apart. The estimate
        // errs towards late.
        if (inputs % scripted::queueCapacity == 0)
            clock += scripted::flipMs;
    }
    if (clock <= maxReachMs)
        return true;
    return fail(error, lineNumber,
                "the inputs before it can take the clock to " + std::to_string(clock) +
                    " ms, later than it can reach (" + std::to_string(maxReachMs) +
                    " ms: its 32 bits wrap to 0 after it)");
}

// The context is the vector that parseReplayScript hands to init.
static void keepLine(const ReplayLine& line, void* lines) {
    static_cast<std::vector<ReplayLine>*>(lines)->push_back(line);
}

bool parseReplayScript(const std::string& text, std::vector<ReplayLine>& lines,
                       std::string& error) {
    ReplayReader reader;
    // Lines are appended, so entries already in the vector stay and are checked below too. After a
    // failure the lines parsed so far remain in it.
    reader.init(keepLine, &lines);
    if (!reader.feed(text.data(), text.size()) || !reader.finish()) {
        error = reader.error;
        return false;
    }
    // Sorts indexes instead of the lines, which must stay in script order. Times 50, 10, 10 give
    // the order 1, 2, 0; the stable sort keeps equal times as written.
    std::vector<size_t> byTime(lines.size());
    for (size_t i = 0; i < byTime.size(); i++)
        byTime[i] = i;
    std::stable_sort(byTime.begin(), byTime.end(),
                     [&](size_t a, size_t b) { return lines[a].ms < lines[b].ms; });
    ClockReach reach;
    reach.init();
    for (size_t i : byTime) {
        const ReplayLine& l = lines[i];
        // The line refused is the first in time order, which need not be the first in the script.
        if (!reach.take(l.ms, l.verb, l.stallMs, l.lineNumber, error))
            return false;
    }
    return true;
}
