#include "Navigator.h"

#include <stdexcept>

namespace player {

SceneView look(RunnerClient& runner) {
    return SceneView::parse(runner.send("dump"));
}

namespace {

// Waits until a button with this picture shows and stands still, then taps it.
std::vector<std::string> tapButton(RunnerClient& runner, const std::string& picture) {
    float lastX = -1e9f, lastY = -1e9f;
    for (int tries = 0; tries < 40; ++tries) {
        SceneView v = look(runner);
        const SeenNode* b = v.byPicture("button", picture);
        if (b && b->visible && b->x == lastX && b->y == lastY) {
            std::vector<std::string> lines =
                runner.send("down " + std::to_string(b->x) + " " + std::to_string(b->y));
            auto more = runner.send("up " + std::to_string(b->x) + " " + std::to_string(b->y));
            lines.insert(lines.end(), more.begin(), more.end());
            return lines;
        }
        if (b) lastX = b->x, lastY = b->y;
        runner.wait(0.25);
    }
    throw std::runtime_error("no button " + picture + " to tap");
}

}  // namespace

double openFirstMachineDay(RunnerClient& runner, const std::string& sceneName) {
    tapButton(runner, "BT_Play_1_1-ipad.png");
    runner.wait(1.6);
    tapButton(runner, "Bunch_1_1-ipad.png");
    for (const TraceLine& t : runner.trace())
        if (t.kind == "scene" && t.text == sceneName) return t.time;
    return -1;
}

double openSecondMachineDay(RunnerClient& runner) {
    tapButton(runner, "BT_Play_1_1-ipad.png");
    runner.wait(1.6);
    tapButton(runner, "Bunch_1_2-ipad.png");
    for (const TraceLine& t : runner.trace())
        if (t.kind == "scene" && t.text == "Screen2") return t.time;
    return -1;
}

}  // namespace player
