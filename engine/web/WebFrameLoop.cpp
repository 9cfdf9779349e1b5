// The session the browser calls back into: animation frames, touches, visibility, and the
// page's read-only views of the store and the running scene. A frame that throws stops the game
// with the reason on the page.
#include "engine/web/WebFrameLoop.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <random>
#include <string>

#include "engine/base/Trace.h"
#include "engine/core/Backend.h"
#include "engine/core/Replay.h"
#include "engine/core/SceneDump.h"
#include "engine/services/Log.h"
#include "engine/web/FrameClock.h"
#include "engine/web/WebBackend.h"

// clang-format off
EM_JS(void, gelarion_js_trace, (const char* line), { GelarionWeb.page.trace(UTF8ToString(line)); });
EM_JS(void, gelarion_js_fail, (const char* why), { GelarionWeb.page.fail(UTF8ToString(why)); });
EM_JS(void, gelarion_js_paused, (int paused), { GelarionWeb.page.paused(paused !== 0); });
// clang-format on

namespace engine::web {

namespace {

struct Session {
    WebBackend backend;
    std::unique_ptr<Host> host;
    std::unique_ptr<Application> app;
    FrameClock clock;
    bool background = false;
    bool paused = false;  // as the page was last told
    bool stopped = false;
    // Nothing is due to change: no animation frames are asked for until input comes or the
    // wake timer fires, `still` frames from when it began.
    bool sleeping = false;
    std::int64_t still = 0;
    long wakeTimer = 0;
    std::string text;    // the last answer handed to the page
    std::string replay;  // the session's replay so far
    std::unique_ptr<ReplayRecorder> recorder;
};

// The page keeps its replay in local storage, beside the saved progress: a quarter of what a
// browser grants a site at the least.
constexpr std::size_t kMaxReplayBytes = 1u << 20;

Session* session = nullptr;

void addBoxes(const Node& scene, const Affine& sceneFromWorld, const Node& n, std::string& out) {
    if (&n != &scene && !n.name().empty() && n.parent()) {
        Rect r = (sceneFromWorld * n.parent()->nodeToWorldTransform()).applyToRect(n.boundingBox());
        char buf[96];
        std::snprintf(buf, sizeof buf, " %.2f %.2f %.2f %.2f\n", r.minX(), r.minY(), r.maxX(),
                      r.maxY());
        out += n.name();
        out += buf;
    }
    for (const auto& child : n.children()) addBoxes(scene, sceneFromWorld, *child, out);
}

void fail(const char* what) {
    debuglog::write("main", "web: %s", what);
    gelarion_js_fail(what);
    if (session) session->stopped = true;
}

EM_BOOL frame(double nowMs, void*);

// The frames slept through so far, stepped undrawn: they change nothing but the clock, so game
// time is as if each had run. The latest stays for the next animation frame.
void catchUp(Session& s) {
    if (!s.sleeping) return;
    Engine& engine = s.host->engine();
    const std::int64_t idle = s.clock.skipStill(emscripten_get_now(), s.still);
    s.still -= idle;
    for (std::int64_t i = 0; i < idle; ++i) s.host->step(wholeFrameStep(engine.frame()));
}

// Input, a timer or a lost picture: the frames slept through are stepped and the loop runs again.
void wake(Session& s) {
    if (!s.sleeping) return;
    catchUp(s);
    s.sleeping = false;
    if (s.wakeTimer) emscripten_clear_timeout(s.wakeTimer);
    s.wakeTimer = 0;
    emscripten_request_animation_frame_loop(frame, nullptr);
}

void wakeOnTime(void*) {
    if (!session || session->stopped) return;
    session->wakeTimer = 0;
    try {
        wake(*session);
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

// The page hears when the game pauses or goes on (it keeps the back button's entry), at once:
// a Continue touch goes on inside the input event, and a back pressed before the next frame
// must find the entry there.
void tellPaused(Session& s) {
    if (s.host->paused() == s.paused) return;
    s.paused = s.host->paused();
    gelarion_js_paused(s.paused ? 1 : 0);
}

EM_BOOL frame(double nowMs, void*) {
    Session& s = *session;
    if (s.stopped) return EM_FALSE;
    try {
        FramePacer::Due due = s.clock.due(nowMs);
        if (due.dropped > 0)
            debuglog::note("main", "%lld frame%s dropped after a stall",
                           static_cast<long long>(due.dropped), due.dropped == 1 ? "" : "s");
        Engine& engine = s.host->engine();
        for (int i = 0; i < due.frames; ++i) s.host->step(wholeFrameStep(engine.frame()));
        tellPaused(s);
        if (due.frames == 0) return EM_TRUE;
        s.host->draw();
        // Nothing due to change for a while: no animation frames until then or until input. A
        // test's fixed frames run at every animation frame, still or not.
        const std::int64_t still = s.clock.fixed() ? 0 : engine.stillFrames();
        if (still > 0) {
            s.sleeping = true;
            s.still = still;
            if (still != Engine::kStillForever)
                s.wakeTimer = emscripten_set_timeout(
                    wakeOnTime, std::max(0.0, s.clock.dueAtMs(still) - emscripten_get_now()),
                    nullptr);
            return EM_FALSE;
        }
    } catch (const std::exception& e) {
        fail(e.what());
        return EM_FALSE;
    }
    return EM_TRUE;
}

template <typename F>
void guarded(F&& f) {
    if (!session || session->stopped) return;
    try {
        f(*session);
        tellPaused(*session);
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

}  // namespace

bool runWeb(std::function<std::unique_ptr<Application>()> makeApp, SettingsStore& store,
            WebOptions options) {
    // Debug lines belong to the trace; the console is for warnings and errors.
    debuglog::setStderrEnabled(false);
    try {
        // Kept for the page's lifetime: the browser calls back long after this returns.
        session = new Session();
        session->host = std::make_unique<Host>(session->backend, store);
        // Each session its own customers; the replay keeps the seed and everything else the
        // game starts from.
        ReplayLaunch launch;
        launch.window = session->backend.windowSize();
        launch.scale = session->backend.contentScale();
        launch.seed = std::random_device{}();
        launch.clock = session->backend.startTime();
        launch.touchAssist = true;
        launch.store.assign(store.all().begin(), store.all().end());
        session->host->engine().random().seed(launch.seed);
        session->recorder = std::make_unique<ReplayRecorder>(
            launch, [](std::string_view t) { session->replay += t; }, kMaxReplayBytes);
        session->host->setInputObserver(session->recorder.get());
        session->host->enablePauseControls();
        session->host->engine().setTouchAssist(launch.touchAssist);
        const Engine* engine = &session->host->engine();
        setTraceSink([engine](std::string_view kind, std::string_view text) {
            gelarion_js_trace(traceLine(engine->now().us, kind, text).c_str());
        });
        if (options.onReady) options.onReady(session->backend);
        session->app = makeApp();
        if (!session->host->launch(*session->app)) {
            fail("the game did not start");
            return false;
        }
    } catch (const std::exception& e) {
        fail(e.what());
        return false;
    }
    emscripten_request_animation_frame_loop(frame, nullptr);
    return true;
}

}  // namespace engine::web

using engine::web::Session;

extern "C" {

EMSCRIPTEN_KEEPALIVE void gelarion_touch(int phase, float x, float y) {
    engine::web::guarded([&](Session& s) {
        if (phase < 0 || phase > 2) return;
        engine::web::wake(s);
        s.host->touch(static_cast<engine::TouchPhase>(phase), {x, y});
    });
}

// The page hidden or the turn prompt up pauses the game; it comes back paused, waiting for
// Continue.
EMSCRIPTEN_KEEPALIVE void gelarion_visibility(int hidden) {
    engine::web::guarded([&](Session& s) {
        engine::web::wake(s);
        if (hidden && !s.background) {
            s.background = true;
            s.host->pause();
        } else if (!hidden && s.background) {
            s.background = false;
            // The hidden time is no frame's step.
            s.clock.restart();
        }
    });
}

// The page's back button: the pause, as the corner button.
EMSCRIPTEN_KEEPALIVE void gelarion_pause() {
    engine::web::guarded([&](Session& s) {
        engine::web::wake(s);
        s.host->pause();
    });
}

// Keys: 0 Escape, 1 P, 2 Space, 3 Enter. 1 when the pause took it.
EMSCRIPTEN_KEEPALIVE int gelarion_key(int which) {
    int taken = 0;
    engine::web::guarded([&](Session& s) {
        if (which < 0 || which > 3) return;
        engine::web::wake(s);
        taken = s.host->key(static_cast<engine::Host::Key>(which)) ? 1 : 0;
    });
    return taken;
}

EMSCRIPTEN_KEEPALIVE int gelarion_is_paused() {
    return engine::web::session && engine::web::session->host->paused() ? 1 : 0;
}

// The sharper set's pictures are in (js/loader.js): what is shown moves to them, and so does
// everything loaded from now on. Pixels only: points, touches and the trace stay as they are.
EMSCRIPTEN_KEEPALIVE void gelarion_content_scale(int scale) {
    engine::web::guarded([&](Session& s) {
        s.backend.setContentScale(scale);
        s.host->engine().setContentScale(s.backend.contentScale());
        engine::web::wake(s);
    });
}

// The canvas lost its picture (resized, a new GL context, a font came in): the frame loop runs
// again and draws it.
EMSCRIPTEN_KEEPALIVE void gelarion_wake() {
    engine::web::guarded([](Session& s) { engine::web::wake(s); });
}

// The game has moved to another tab: no frame, touch or store write from this one again.
EMSCRIPTEN_KEEPALIVE void gelarion_stop() {
    if (engine::web::session) engine::web::session->stopped = true;
}

EMSCRIPTEN_KEEPALIVE const char* gelarion_store_text() {
    if (!engine::web::session) return "";
    Session& s = *engine::web::session;
    s.text.clear();
    for (const auto& [key, value] : s.host->engine().store().all()) {
        s.text += key + "=";
        if (const bool* b = std::get_if<bool>(&value))
            s.text += *b ? "true" : "false";
        else
            s.text += std::to_string(std::get<std::int32_t>(value));
        s.text += '\n';
    }
    return s.text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* gelarion_replay_text() {
    if (!engine::web::session || !engine::web::session->recorder) return "";
    Session& s = *engine::web::session;
    // Frames slept through count too, as if each had run.
    try {
        engine::web::catchUp(s);
    } catch (const std::exception& e) {
        engine::web::fail(e.what());
    }
    // The replay so far, closed after the frames run: a whole file whenever it is asked for.
    char closing[64];
    const std::size_t n = s.recorder->closing(s.host->engine().frame(), closing, sizeof closing);
    s.text = s.replay;
    if (!s.recorder->finished()) s.text.append(closing, n);
    return s.text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* gelarion_dump_text() {
    if (!engine::web::session) return "";
    Session& s = *engine::web::session;
    engine::Scene* scene = s.host->engine().director().runningScene();
    s.text = scene ? engine::dumpScene(*scene) : std::string();
    return s.text.c_str();
}

EMSCRIPTEN_KEEPALIVE double gelarion_frame() {
    if (!engine::web::session || !engine::web::session->host) return 0;
    Session& s = *engine::web::session;
    // Frames slept through count too, as if each had run; a stopped game runs none.
    if (!s.stopped) {
        try {
            engine::web::catchUp(s);
        } catch (const std::exception& e) {
            engine::web::fail(e.what());
        }
    }
    return static_cast<double>(s.host->engine().frame());
}

EMSCRIPTEN_KEEPALIVE void gelarion_set_fixed_frames(int frames) {
    engine::web::guarded([&](Session& s) {
        s.clock.setFixedFrames(frames);
        // A sleeping loop runs again, at the new clock.
        engine::web::wake(s);
    });
}

EMSCRIPTEN_KEEPALIVE const char* gelarion_boxes_text() {
    if (!engine::web::session) return "";
    Session& s = *engine::web::session;
    s.text.clear();
    if (engine::Scene* scene = s.host->engine().director().runningScene())
        engine::web::addBoxes(*scene, scene->nodeToWorldTransform().inverse(), *scene, s.text);
    return s.text.c_str();
}

}  // extern "C"
