/*
 * Brings the serving scene to a known moment and plays it by touch. openDay fixes the time origin
 * and until steps whole frames from it. The touch helpers look up a node's centre at each call, so
 * a scene must be open first. A lower cream takes pickLower then fillPlace, an upper one pickUpper
 * then topPlace; buildCone chains them.
 */
#include "ServingTestSupport.h"

#include <cmath>

#include "game/shell/SceneManager.h"

using namespace engine;

namespace servingtest {

void ServingTest::openDay(int day, Size window, TimeOfDay clock) {
    store().setBool("IsFirstTime", true);
    store().setInt("M1_DayNumber", day);
    boot(window, clock);
    // Taken after the boot and before the scene opens, so the boot's own time is not counted.
    setUp_ = now();
    opens.open();
    frames(1);
    ASSERT_EQ(sceneName(), opens.name);
}

ServingScene& ServingTest::scene() {
    auto* s = layerAs<ServingScene>();
    EXPECT_NE(s, nullptr);
    return *s;
}

void ServingTest::until(double t) {
    // Rounds to the nearest frame, so float error in now() cannot lose one: 9.2 s is frame 552. A
    // time already past runs nothing.
    long n = std::lround((setUp_ + t - now()) * 60.0);
    if (n > 0) frames(static_cast<int>(n));
}

void ServingTest::dragThrough(const std::vector<Vec2>& points, int movesPerLeg) {
    down(points.front());
    move(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        Vec2 a = points[i - 1], b = points[i];
        for (int m = 1; m <= movesPerLeg; ++m)
            move(a + (b - a) * (static_cast<float>(m) / static_cast<float>(movesPerLeg)));
    }
    up(points.back());
}

void ServingTest::openAtFirstOrder(int day) {
    openDay(day);
    until(9.2);
    ASSERT_TRUE(slot(1).orderActive);
}

void ServingTest::pickLower(int k) {
    Vec2 h = at("machineHotspot" + std::to_string(k));
    down(h);
    move(h);
    up(h);
}

void ServingTest::pickUpper(int k) {
    Vec2 t = at("creamTub" + std::to_string(k));
    down(t);
    move(t);
    up(t);
}

void ServingTest::fillPlace(int p) {
    // Fill points follow the three handles in the numbering: place 2 is machineHotspot5.
    Vec2 f = at("machineHotspot" + std::to_string(3 + p));
    down(f);
    move(f);
    up(f);
}

void ServingTest::topPlace(int p) {
    Vec2 l = at("lowerLayer" + std::to_string(p));
    down(l);
    move(l);
    up(l);
}

int ServingTest::buildCone(int lower, int upper) {
    tapNode("coneHotspot");
    int p = ServingTestAccess::lastPlacedPlace(scene());
    pickLower(lower);
    fillPlace(p);
    pickUpper(upper);
    topPlace(p);
    return p;
}

int ServingTest::logCount(const std::string& text) const {
    int n = 0;
    for (const auto& t : traced("log"))
        if (t == text) ++n;
    return n;
}

int ServingTest::effectCount(const std::string& file) const {
    int n = 0;
    for (const auto& t : traced("effect"))
        if (t == file) ++n;
    return n;
}

}  // namespace servingtest
