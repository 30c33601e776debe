// The replay script parser.
#include "ReplayScript.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <sstream>

// Key names of the script and their SDL 1.2 codes.
struct KeyName {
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
static_assert(sizeof(keyNames) / sizeof(keyNames[0]) == 20, "one row per script key");

SDLKey replayKey(const std::string& name) {
    for (const KeyName& k : keyNames)
        if (name == k.name)
            return k.key;
    return SDLK_UNKNOWN;
}

// A time in milliseconds: decimal digits only, within 32 bits.
static bool parseMs(const std::string& word, Uint32& ms) {
    if (word.empty() || word.size() > 10)
        return false;
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    unsigned long long v = strtoull(word.c_str(), 0, 10);
    if (v > 0xFFFFFFFFull)
        return false;
    ms = (Uint32)v;
    return true;
}

std::string quoteWord(const std::string& word) {
    size_t shown = word.size() < (size_t)maxQuotedBytes ? word.size() : (size_t)maxQuotedBytes;
    std::string out = "\"";
    for (size_t i = 0; i < shown; i++) {
        unsigned char c = (unsigned char)word[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20 || c > 0x7e) {
            char hex[8];
            snprintf(hex, sizeof(hex), "\\x%02x", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    out += '"';
    if (shown < word.size())
        out += "... (" + std::to_string(word.size()) + " bytes)";
    return out;
}

std::string shotNameFault(const std::string& name) {
    if (name[0] == '/')
        return "is an absolute path";
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return "goes up out of the folder (\"..\")";
        start = end + 1;
    }
    return "";
}

static bool fail(std::string& error, int number, const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
}

bool parseReplayScript(const std::string& text, std::vector<ReplayLine>& lines,
                       std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        number++;
        if (!raw.empty() && raw[raw.size() - 1] == '\r')
            raw.erase(raw.size() - 1);
        std::istringstream words(raw);
        std::vector<std::string> w;
        std::string word;
        while (words >> word) {
            if (word[0] == '#')
                break;
            w.push_back(word);
        }
        if (w.empty())
            continue;

        ReplayLine line;
        line.lineNumber = number;
        line.key = SDLK_UNKNOWN;
        if (w[0] != "at")
            return fail(error, number, "expected \"at MS ACTION\"");
        if (w.size() < 3)
            return fail(error, number, "expected an action after the time");
        if (!parseMs(w[1], line.ms))
            return fail(error, number, quoteWord(w[1]) + " is not a time in milliseconds");

        const std::string& verb = w[2];
        if (verb == "press" || verb == "release") {
            if (w.size() != 4)
                return fail(error, number, verb + " takes one key");
            line.verb = verb == "press" ? verbPress : verbRelease;
            line.key = replayKey(w[3]);
            if (line.key == SDLK_UNKNOWN)
                return fail(error, number, "unknown key " + quoteWord(w[3]));
        } else if (verb == "quit" || verb == "dump") {
            if (w.size() != 3)
                return fail(error, number, verb + " takes nothing after it");
            line.verb = verb == "quit" ? verbQuit : verbDump;
        } else if (verb == "shot") {
            if (w.size() != 4)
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
        lines.push_back(line);
    }
    return true;
}
