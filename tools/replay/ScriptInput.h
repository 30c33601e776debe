// Feeding a replay script's inputs to the scripted platform: the replay tool
// and the benchmarks' preloaded player (bench/ScriptedInput.cpp) both do it.
#ifndef DREVAK_SCRIPTINPUT_H
#define DREVAK_SCRIPTINPUT_H

#include "platform/Scripted.h"
#include "tools/replay/ReplayScript.h"

// Queues one input line: a press, a release or a quit.
inline void queueInput(const ReplayLine& l) {
    if (l.verb == verbPress)
        scripted::press(l.key);
    else if (l.verb == verbRelease)
        scripted::release(l.key);
    else
        scripted::quit();
}

// True while the event queue has room for another input. When it is full the
// rest wait, in their order, for the next pass (the game takes every queued
// event in a pass).
inline bool roomForInput() { return scripted::pending() < scripted::queueCapacity; }

#endif
