/*
 * Runs the game on a backend of a given size and start clock, with virtual time that moves when
 * frames are stepped. boot() has to come first, because the other calls go through the engine,
 * host and driver it creates. Touch helpers all end in send(), which queues one touch and steps
 * one frame, so a gesture also costs game time. Trace lines collect in `trace` with a time in
 * front, and traced() strips that time again.
 */
#include "GameTestSupport.h"

#include <cstdio>

#include "app/HostActivity.h"
#include "engine/core/Assets.h"
#include "engine/services/Log.h"
#include "game/shell/DeviceClass.h"

using namespace engine;

namespace gametest {

GameTest::GameTest() {
    assets::setRoot(GELARION_ASSET_DIR);
    debuglog::setStderrEnabled(false);
    deviceCheck = 0;
}

// Goes against the order of boot(): the driver and the app go before the host they were given.
GameTest::~GameTest() {
    driver_.reset();
    app_.reset();
    host_.reset();
    setTraceSink(previous_);
}

void GameTest::boot(Size window, TimeOfDay clock) {
    // One game per test: a second boot would leave the trace pointing at the first.
    ASSERT_FALSE(host_.has_value()) << "boot() runs once per test";
    backend_.emplace(window, clock);
    host_.emplace(*backend_, store_);
    driver_.emplace(*host_);
    const Engine* e = &host_->engine();
    // The sink is in place before launch(), so the lines of the launch sequence are recorded too.
    previous_ = setTraceSink([this, e](std::string_view kind, std::string_view text) {
        trace.push_back(traceLine(e->now().us, kind, text));
    });
    registerHostActivity();
    app_.emplace();
    host_->launch(*app_);
}

void GameTest::frames(int n) {
    driver_->frames(n);
}
void GameTest::seconds(double s) {
    driver_->seconds(s);
}

void GameTest::send(TouchPhase phase, Vec2 p) {
    // Callers give y upwards from the bottom, the queue takes it downwards from the top: at a
    // height of 768, y 215 is queued as 553.
    eng().director().queueTouch(phase, {p.x, eng().director().winSize().height - p.y});
    frames(1);
}
void GameTest::down(Vec2 p) {
    send(TouchPhase::Began, p);
}
void GameTest::move(Vec2 p) {
    send(TouchPhase::Moved, p);
}
void GameTest::up(Vec2 p) {
    send(TouchPhase::Ended, p);
}
void GameTest::tap(Vec2 p) {
    down(p);
    up(p);
}
// The last move already lands on `to`: 4 moves from x 0 to 100 go to 25, 50, 75 and 100. With the
// down and the up that makes moves + 2 frames.
void GameTest::drag(Vec2 from, Vec2 to, int moves) {
    down(from);
    for (int i = 1; i <= moves; ++i)
        move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
    up(to);
}

std::string GameTest::sceneName() {
    Scene* s = eng().director().runningScene();
    return s ? s->title() : std::string{};
}

GameLayer* GameTest::layer() {
    Scene* s = eng().director().runningScene();
    if (!s || s->children().empty()) return nullptr;
    return dynamic_cast<GameLayer*>(s->children().front());
}

Node* GameTest::node(const std::string& name) {
    Scene* s = eng().director().runningScene();
    return s ? s->findByName(name) : nullptr;
}

// The bounding box is in the parent's space, so its centre goes through world space to the running
// scene's space, which is what tap() expects. A missing node records a failure and yields the
// origin.
Vec2 GameTest::centreOf(const std::string& name) {
    Node* n = node(name);
    EXPECT_NE(n, nullptr) << "no node named " << name;
    if (!n) return {};
    Rect r = n->boundingBox();
    Vec2 local{r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
    Vec2 world = n->parent() ? n->parent()->convertToWorldSpace(local) : local;
    return eng().director().runningScene()->convertToNodeSpace(world);
}

double GameTest::now() {
    return host_->engine().now().seconds();
}

std::vector<std::string> GameTest::traced(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& line : trace) {
        auto sp = line.find(' ');
        // A line reads "time kind text"; this drops the time. A kind without text gives an empty
        // string, and the space after the kind below keeps "log" from matching a longer word.
        std::string rest = line.substr(sp + 1);
        if (rest == kind) {
            out.push_back("");
        } else if (rest.rfind(kind + " ", 0) == 0) {
            out.push_back(rest.substr(kind.size() + 1));
        }
    }
    return out;
}

bool GameTest::traceHas(const std::string& kind, const std::string& text) const {
    for (const auto& t : traced(kind))
        if (t == text) return true;
    return false;
}

}  // namespace gametest
