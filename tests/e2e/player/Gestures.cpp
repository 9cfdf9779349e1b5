// Taps and drags sent to the runner as down, move and up commands.
#include "Gestures.h"

namespace player {

void tap(RunnerClient& runner, Point at) {
    runner.tap(at.x, at.y);
}

void drag(RunnerClient& runner, std::initializer_list<Point> spots, int movesPerLeg) {
    Point prev = *spots.begin();
    runner.down(prev.x, prev.y);
    runner.move(prev.x, prev.y);
    for (auto it = spots.begin() + 1; it != spots.end(); ++it) {
        for (int m = 1; m <= movesPerLeg; ++m) {
            float f = static_cast<float>(m) / static_cast<float>(movesPerLeg);
            runner.move(prev.x + (it->x - prev.x) * f, prev.y + (it->y - prev.y) * f);
        }
        prev = *it;
    }
    runner.up(prev.x, prev.y);
}

}  // namespace player
