// The candy machine's day and machine: which day it plays and how it moves on, and the
// stick items it adds to the first machine's opening.
#include "game/candy/Screen2.h"

#include "game/candy/CandyLayout.h"
#include "game/candy/CandyRules.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneManager.h"

using namespace engine;

Screen2::Screen2() : ServingScene(kCandyMachineLayout, kCandyMachineRules) {}

int Screen2::readDayNumber() const {
    return progress::secondMachineDay();
}

// Day 16 becomes day 1 of the table, 55 seconds and 6 customers; a shifted day outside 1 to 15
// gives no limits.
std::optional<DayLimits> Screen2::limitsFor(int day) const {
    // Day d plays the first machine's day d - 15.
    return dayLimits(day - (progress::kSecondMachineFirstDay - progress::kFirstMachineFirstDay));
}

void Screen2::advanceDay() {
    progress::advanceSecondMachineDay();
}

void Screen2::openNextDay() {
    SceneManager::OnScreen2();
}

// All the sticks are created here but hidden. Putting one out later only makes it visible, so
// these sprites must exist before the first touch on the hotspot.
void Screen2::addMachineExtras() {
    stickHotspot =
        addSprite("50_50.png", uniform(kStickLayout.stickHotspot), scaleMin, 0, "stickHotspot");
    stickHotspot->setVisible(false);
    for (int p = 1; p <= kStickPlaceCount; ++p) {
        Sprite* s = addSprite("Strick_1_2-ipad.png", uniform(kStickLayout.sticks[p - 1]), scaleMin,
                              0, numberedKey("stick", p));
        s->setVisible(false);
        // Places count from 1 while the layout arrays count from 0, hence the p - 1 above.
        stickPlace(p).stick = s;
    }
}

void Screen2::AddItems() {
    ServingScene::AddItems();
    auto hiddenTarget = [this](Vec2 design, const char* family, int n) {
        Sprite* s = addSprite("20_20.png", uniform(design), 1, 0, numberedKey(family, n));
        // Replaces the scale of 1 given to addSprite, because the two axes are scaled separately.
        s->setScale(scaleX, scaleY);
        // Hidden for good as far as touch is concerned: coatSticks() tests these targets by area
        // without asking whether they are shown, as it does for the sticks.
        s->setVisible(false);
        return s;
    };
    for (int k = 1; k <= kChocolateKinds; ++k)
        chocolate(k).chocolateHotspot =
            hiddenTarget(kStickLayout.chocolateHotspots[k - 1], "chocolateHotspot", k);
    for (int p = 1; p <= kStickPlaceCount; ++p)
        stickPlace(p).stickPlaceHotspot =
            hiddenTarget(kStickLayout.stickPlaceHotspots[p - 1], "stickPlaceHotspot", p);
}
