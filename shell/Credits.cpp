// The credits: pages whose title slides in from the left and name from the
// right over the star field; two more pages once a game reached the third level.
#include "level/Level.h"
#include "platform/Platform.h"
#include "shell/Shell.h"

// Page titles and names; the blanks are part of the texts.
static const char* const pageTitle[5] = {
    "   Graphics  ", "Programming ", "   Fonts    ", "Press CTRL-ALT-1/2/3/4/5",
    "Thanks for Playing!"};
static const char* const pageName[5] = {
    " Kardomir", "Kardomir", "Vellisant", "To Enable the Level Cheat!", ""};

static const Uint32 pageMs = 5000;
// Escape ends the page at once, and the pages after it show one pass each:
// their deadlines are set this far in the past (the page and the two after it).
static const Uint32 skippedMs = 3 * pageMs;
// One pass of the credits: a refresh of a 60 Hz display.
static const Uint32 passMs = 16;
static const int titleStart = -100;  // counters' values at the start of a page
static const int nameStart = 800;
static const int nameRestX = 320;    // where the name rests, and " By" shows

void Credits::init() {
    titleCounter = titleStart;
    nameCounter = nameStart;
    titleX = titleStart;
    nameX = nameStart;
    page = 0;
    lastPass = platGetTicks();
    deadline = lastPass + pageMs;
    pages = lvl.levelNum > 1 ? 5 : 3;
}

// Whether the clock is past a deadline, by their difference: right in the
// clock's first seconds and across its 32-bit wrap.
static bool isPast(Uint32 now, Uint32 deadline) { return (Sint32)(now - deadline) > 0; }

void Credits::pass() {
    takeEvents();
    readKeys();
    // After a stop the pages go on from where they stood: the clock leaves the
    // stop out, as if this pass had come one refresh after the last.
    Uint32 now = platGetTicks();
    if (now - lastPass > maxBacklogMs) {
        platLeaveOut(now - lastPass - passMs);
        now = platGetTicks();
    }
    lastPass = now;
    if (keys[SDLK_ESCAPE]) {
        page = 2;
        deadline = now - skippedMs;
    }

    drawStarField();
    drawString(screen, font1, titleX, 250, "%s", pageTitle[page]);
    if (nameX == nameRestX && page <= 2)
        drawString(screen, font2, 350, 300, " By");
    drawString(screen, font1, nameX, 330, "%s", pageName[page]);

    // The name comes in 30 pixels a pass, rests while its counter runs from 300
    // down to -300, then goes on to the left.
    nameCounter -= 30;
    if (nameCounter > 300)
        nameX = nameCounter;
    else if (nameCounter < -300)
        nameX = nameCounter + 600;
    // The title comes in 25 pixels a pass and rests while its counter runs to 900.
    titleCounter += 25;
    if (titleCounter <= 299)
        titleX = titleCounter;
    else if (titleCounter > 900)
        titleX = titleCounter - 600;

    if (isPast(now, deadline)) {
        page++;
        deadline += pageMs;
        titleCounter = titleStart;
        nameCounter = nameStart;
    }
    platFlip(screen);
}

void Credits::finish() {
    lvl.levelNum = 0;
    curLvl = 0;
}

void doCredits() {
    int previous = shownScreen;
    shownScreen = screenCredits;
    Credits credits;
    credits.init();
    while (credits.page < credits.pages)
        credits.pass();
    credits.finish();
    shownScreen = previous;
}
