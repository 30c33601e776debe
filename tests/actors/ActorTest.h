// Shared set-up for the actor tests: zero-filled actors (as the game's globals
// are) and a scripted clock reset before each test.
#ifndef DREVAK_ACTORTEST_H
#define DREVAK_ACTORTEST_H

#include <gtest/gtest.h>

#include "actors/Enemy.h"
#include "actors/Player.h"
#include "platform/Scripted.h"

class ActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        scripted::now = 1000;
    }
};

// A zero-filled object, as the fields of the global Level are.
template <class T> T zeroed() { return T(); }

#endif
