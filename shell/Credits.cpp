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
static const int titleStart = -100;  // counters' values at the start of a page
static const int nameStart = 800;
static const int nameRestX = 320;    // where the name rests, and " By" shows

void Credits::init() {
    titleCounter = titleStart;
    nameCounter = nameStart;
    titleX = titleStart;
    nameX = nameStart;
    page = 0;
    deadline = platGetTicks() + pageMs;
    pages = lvl.levelNum > 1 ? 5 : 3;
}

void Credits::pass() {
    takeEvents();
    readKeys();
    if (keys[SDLK_ESCAPE]) {
        page = 2;
        deadline = 0;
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

    if (platGetTicks() > deadline) {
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
