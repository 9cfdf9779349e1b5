// Menu buttons slide in; a button is pressed only once it stands still, as a player waits
// for it.
#include "Navigator.h"

#include <stdexcept>

#include "SceneView.h"

namespace player {

namespace {

constexpr int kButtonLooks = 40;
constexpr double kButtonLookSeconds = 0.25;
constexpr double kMenuChangeSeconds = 1.6;

// Waits until a button with this picture shows and stands still, then presses it.
void tapButton(RunnerClient& runner, const std::string& picture) {
    float lastX = -1e9f, lastY = -1e9f;
    for (int tries = 0; tries < kButtonLooks; ++tries) {
        SceneView v = look(runner);
        const SeenNode* b = v.byPicture("button", picture);
        if (b && b->visible && b->x == lastX && b->y == lastY) {
            runner.down(b->x, b->y);
            runner.up(b->x, b->y);
            return;
        }
        if (b) lastX = b->x, lastY = b->y;
        runner.wait(kButtonLookSeconds);
    }
    throw std::runtime_error("no button " + picture + " to tap");
}

}  // namespace

double openMachineDay(RunnerClient& runner, const std::string& cardPicture,
                      const std::string& sceneName) {
    tapButton(runner, "BT_Play_1_1-ipad.png");
    runner.wait(kMenuChangeSeconds);
    tapButton(runner, cardPicture);
    for (const TraceLine& t : runner.trace())
        if (t.kind == "scene" && t.text == sceneName) return t.time;
    return -1;
}

}  // namespace player
