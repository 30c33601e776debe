// The world's state as JSON: one line on standard output for every dump line
// of the script, written whole even when a stop signal comes (unless the
// reader has stopped reading: the stop then ends the run at once).
#include "Dump.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "Shots.h"
#include "level/Level.h"
#include "shell/Shell.h"

static bool dumpsFailed = false; // standard output failed (said once)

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
bool dump(Uint32 t) {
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
    // A stop signal waits until the line is out whole, unless the reader has
    // stopped taking it.
    int error = 0;
    bool failed = !writeHeld(STDOUT_FILENO, out.data(), out.size(), error);
    if (failed) {
        if (!dumpsFailed)
            fprintf(stderr, "drevak-replay: cannot write the dumps to standard output: %s\n",
                    strerror(error));
        dumpsFailed = true;
    }
    return !failed;
}

bool flushDumps() {
    if ((fflush(stdout) != 0 || ferror(stdout)) && !dumpsFailed) {
        fprintf(stderr, "drevak-replay: cannot write the dumps to standard output: %s\n",
                strerror(errno));
        return false;
    }
    return true;
}
