// drevak-replay: runs the whole game headless from a script on the scripted
// platform. The clock starts at 0 and advances 16 ms at every flip (a 60 Hz
// display) and 1 ms at every loop pass that does not flip (scripted::useDisplayClock).
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ReplayScript.h"
#include "level/Level.h"
#include "platform/Scripted.h"
#include "shell/Shell.h"

static std::vector<ReplayLine> script;
static size_t nextInput = 0;   // next press, release or quit to apply
static size_t nextOutput = 0;  // next shot or dump to make
static std::vector<size_t> inputs, outputs;
static Uint32 lastMs = 0;      // the run ends once the clock has passed this

// Writes s as a JSON string.
static void jsonString(std::string& out, const char* s) {
    out += '"';
    for (; s && *s; s++) {
        unsigned char c = (unsigned char)*s;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            snprintf(hex, sizeof(hex), "\\u%04x", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    out += '"';
}

static void field(std::string& out, const char* name, long long value, bool comma = true) {
    char buffer[64];
    snprintf(buffer, sizeof(buffer), "\"%s\":%lld", name, value);
    out += buffer;
    if (comma)
        out += ',';
}

static void ship(std::string& out, const char* name, const Player& p) {
    out += '"';
    out += name;
    out += "\":{";
    field(out, "x", p.x);
    field(out, "y", p.y);
    field(out, "craft", p.craft);
    field(out, "shield", p.shield);
    field(out, "gunLevel", p.gunLevel);
    field(out, "heavyAmmo", p.heavyAmmo);
    field(out, "dead", p.dead);
    field(out, "direction", p.direction, false);
    out += "},";
}

static const char* screenName() {
    if (shownScreen == screenCredits)
        return "credits";
    if (shownScreen == screenGame)
        return PAUSED ? "pause" : "game";
    return "title";
}

// One line of JSON with the world's state.
static void dump(Uint32 t) {
    std::string out = "{";
    field(out, "t", t);
    out += "\"screen\":";
    jsonString(out, screenName());
    out += ',';
    field(out, "curLvl", curLvl);
    field(out, "levelNum", lvl.levelNum);
    field(out, "startTime", lvl.startTime);
    field(out, "score", lvl.score);
    field(out, "highScore", highScore);
    field(out, "hardMode", lvl.hardMode);
    field(out, "gameOver", lvl.gameOver);
    field(out, "curLine", lvl.curLine);
    bool line = lvl.curLine >= 0 && lvl.curLine < Level::maxLines;
    out += "\"speaker\":";
    jsonString(out, line ? lvl.lineSpeaker[(int)lvl.curLine] : "");
    out += ",\"text\":";
    jsonString(out, line ? lvl.lineText[(int)lvl.curLine] : "");
    out += ",\"lastKill\":";
    char lastKill[Level::lastKillSize + 1];
    snprintf(lastKill, sizeof(lastKill), "%.*s", Level::lastKillSize - 1, lvl.lastKill);
    jsonString(out, lastKill);
    out += ',';
    field(out, "nextEvent", lvl.nextEvent);
    out += "\"banner\":{";
    field(out, "x", lvl.banner.x);
    field(out, "y", lvl.banner.y, false);
    out += "},";
    ship(out, "player", lvl.player);
    ship(out, "ally", lvl.ally);
    out += "\"enemies\":[";
    for (int e = 0; e < Level::enemySlots; e++) {
        const Enemy& en = lvl.enemy[e];
        out += '{';
        field(out, "slot", e);
        field(out, "craft", en.craft);
        field(out, "x", en.x);
        field(out, "y", en.y);
        field(out, "health", en.health);
        field(out, "orders", en.orders);
        field(out, "deathTime", en.deathTime, false);
        out += e + 1 < Level::enemySlots ? "}," : "}";
    }
    out += "]}\n";
    fputs(out.c_str(), stdout);
    fflush(stdout);
}

static void endRunIfOver() {
    if (scripted::now > lastMs && nextInput >= inputs.size() && nextOutput >= outputs.size()) {
        fflush(stdout);
        exit(0);
    }
}

// Start of every pass: the run ends once its last line has passed; otherwise
// every input that is due is queued.
static void passStart() {
    endRunIfOver();
    while (nextInput < inputs.size() && script[inputs[nextInput]].ms <= scripted::now) {
        const ReplayLine& l = script[inputs[nextInput++]];
        if (l.verb == verbPress)
            scripted::press(l.key);
        else if (l.verb == verbRelease)
            scripted::release(l.key);
        else
            scripted::quit();
    }
}

// Every flip: due shots and dumps see this frame.
static void flipped(SDL_Surface* surface) {
    Uint32 t = scripted::now;
    while (nextOutput < outputs.size() && script[outputs[nextOutput]].ms <= t) {
        const ReplayLine& l = script[outputs[nextOutput++]];
        if (l.verb == verbDump) {
            dump(t);
        } else if (SDL_SaveBMP(surface, l.file.c_str()) != 0) {
            fprintf(stderr, "drevak-replay: cannot save shot %s: %s\n", l.file.c_str(),
                    SDL_GetError());
        }
    }
}

// A shot's file name relative to the folder the tool was started in.
static std::string absolutePath(const std::string& file, const std::string& cwd) {
    if (file.empty() || file[0] == '/')
        return file;
    return cwd + "/" + file;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: drevak-replay SCRIPT  (run it in the game's data folder)\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "drevak-replay: cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parseReplayScript(text.str(), script, error)) {
        fprintf(stderr, "drevak-replay: %s: %s\n", argv[1], error.c_str());
        return 2;
    }

    char cwd[PATH_MAX];
    std::string here = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
    for (size_t i = 0; i < script.size(); i++) {
        ReplayLine& l = script[i];
        if (l.verb == verbShot)
            l.file = absolutePath(l.file, here);
        if (l.ms > lastMs)
            lastMs = l.ms;
        (l.verb == verbShot || l.verb == verbDump ? outputs : inputs).push_back(i);
    }
    // Lines act in time order; lines with equal times in script order.
    auto byTime = [](size_t a, size_t b) { return script[a].ms < script[b].ms; };
    std::stable_sort(inputs.begin(), inputs.end(), byTime);
    std::stable_sort(outputs.begin(), outputs.end(), byTime);

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    scripted::reset();
    scripted::useDisplayClock(passStart, flipped);
    atexit(SDL_Quit);
    return SDL_main(argc, argv);
}
