// Shared fixture of the level tests: a zero-filled world (as the game starts
// with) on the scripted clock, and small helpers to step it.
#ifndef DREVAK_TEST_LEVELFIXTURE_H
#define DREVAK_TEST_LEVELFIXTURE_H

#include <gtest/gtest.h>
#include <string.h>

#include "level/Level.h"
#include "platform/Scripted.h"
#include "shell/Shell.h"

class LevelTest : public ::testing::Test {
protected:
    // Clock value at which the tests load their levels; not 0, since a craft
    // destroyed at tick 0 would keep a death time of 0 and count as alive.
    static const Uint32 t0 = 100000;

    void SetUp() override {
        resetGlobals();
        scripted::reset();
        scripted::now = t0;
    }

    // Loads a level at t0.
    void load(int level) {
        scripted::now = t0;
        lvl.loadLevel(level);
    }

    // One world step at ms after the level's start.
    void stepAt(Uint32 ms) {
        scripted::now = lvl.startTime + ms;
        lvl.update();
    }

    bool bannerShown() const { return lvl.banner.x == 250 && lvl.banner.y == 250; }
    bool bannerParked() const { return lvl.banner.x == parked && lvl.banner.y == parked; }
};

#endif
