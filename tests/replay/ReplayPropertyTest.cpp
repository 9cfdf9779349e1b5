// Every session replays exactly: random streams of clicks, drags, finger touches and the window
// leaving and coming back, fed to the desktop game while a fake clock jitters and stalls, each
// give a --trace that equals what --replay prints for the session's --record file.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/Desktop.h"
#include "app/ReplayRun.h"
#include "engine/base/Assets.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 512, kHeight = 384;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pushes the events of one random player between two presented frames: presses mostly on the
// title screen's and the machine choice's buttons (so the session moves between scenes), drags,
// the odd finger and window event.
class RandomPlayer {
  public:
    explicit RandomPlayer(std::uint32_t seed) : gen_(seed) {}

    void act() {
        if (chance(0.55)) return;
        if (pressed_) {
            if (chance(0.7)) return motion(near(lastX_), near(lastY_));
            return button(SDL_MOUSEBUTTONUP, near(lastX_), near(lastY_));
        }
        const int what = pick(0, 9);
        if (what <= 5) {
            // Play, the three cards, the back corner, or anywhere (window points).
            static constexpr int kSpots[][2] = {
                {440, 282}, {90, 214}, {256, 214}, {420, 214}, {30, 30}};
            int x = pick(0, kWidth), y = pick(0, kHeight);
            if (what < 5) {
                x = kSpots[what][0];
                y = kSpots[what][1];
            }
            button(SDL_MOUSEBUTTONDOWN, x, y);
            if (chance(0.4)) button(SDL_MOUSEBUTTONUP, x, y);  // a click inside one frame
        } else if (what == 6) {
            finger();
        } else if (what == 7) {
            window(chance(0.5) ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_MINIMIZED);
        } else {
            window(chance(0.5) ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_RESTORED);
        }
    }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(gen_); }

  private:
    int near(int v) { return v + pick(-40, 40); }  // off the window's edge now and then
    void button(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        pressed_ = type == SDL_MOUSEBUTTONDOWN;
        lastX_ = x;
        lastY_ = y;
    }
    void motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        lastX_ = x;
        lastY_ = y;
    }
    // A whole finger touch in one go: positions come normalised, so not whole points.
    void finger() {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        SDL_Event e{};
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 7;
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERMOTION, SDL_FINGERUP}) {
            e.type = type;
            e.tfinger.x = unit(gen_);
            e.tfinger.y = unit(gen_);
            SDL_PushEvent(&e);
        }
    }
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    std::mt19937 gen_;
    bool pressed_ = false;
    int lastX_ = 0, lastY_ = 0;
};

class ReplayProperty : public ::testing::TestWithParam<std::uint32_t> {
  protected:
    ReplayProperty() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = fs::temp_directory_path() /
               ("gelarion-replay-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        fs::create_directories(dir_);
        ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
        engine::assets::setRoot(GELARION_ASSET_DIR);
    }
    ~ReplayProperty() override {
        fs::remove_all(dir_);
        ::unsetenv("XDG_DATA_HOME");
    }
    fs::path dir_;
};

TEST_P(ReplayProperty, ARandomSessionUnderAJitteryClockReplaysByteForByte) {
    RandomPlayer player(GetParam());
    RunnerOptions o;
    o.window = {kWidth, kHeight};
    o.seed = GetParam();
    o.seedGiven = true;
    o.clock = {23, 59, static_cast<int>(GetParam() % 60)};
    o.clockGiven = true;
    o.storePath = (dir_ / "settings").string();
    if (GetParam() % 2) o.sets = {{"IsFirstTime", true}, {"valuecoin", 5000}};
    o.frames = player.pick(600, 1200);
    o.recordPath = (dir_ / "session.replay").string();
    o.tracePath = (dir_ / "session.trace").string();

    // Real time as a display and a scheduler might give it: sleeps that overshoot by up to
    // 4 ms, presents late by up to 3 ms, and now and then a stall of up to 1.5 s.
    engine::Ticks now{1'000'000};
    engine::sdl::RealClock clock;
    clock.now = [&] {
        player.act();
        now += engine::Ticks{player.pick(0, 3'000)};
        if (player.chance(0.02)) now += engine::Ticks{player.pick(50'000, 1'500'000)};
        return now;
    };
    clock.sleepUntil = [&](engine::Ticks until) {
        now = std::max(now, until) + engine::Ticks{player.pick(0, 4'000)};
    };
    ASSERT_EQ(runDesktopGame(o, std::chrono::steady_clock::now(), clock), 0);

    const std::string trace = readFile(dir_ / "session.trace");
    const std::string replay = readFile(dir_ / "session.replay");
    ASSERT_NE(replay.find("\ntouch down "), std::string::npos) << replay;
    ASSERT_NE(trace.find(" scene MainMenu"), std::string::npos) << trace;

    std::ostringstream out, errors;
    RunnerOptions base;
    ASSERT_EQ(runReplay(o.recordPath->c_str(), base, out, errors), 0) << errors.str();
    EXPECT_EQ(out.str(), trace) << "replay:\n" << replay;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReplayProperty, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// A fatal error in a frame: the machine choice's background is missing from the pack, Play is
// clicked. The game stops naming the replay, which is whole and meets the same error again.
class ReplayOnFatalError : public ReplayProperty {};

TEST_P(ReplayOnFatalError, ClosesTheReplayAndTheReplayMeetsTheErrorAgain) {
    const fs::path pack = dir_ / "pack";
    fs::create_directories(pack);
    for (const fs::directory_entry& e : fs::directory_iterator(GELARION_ASSET_DIR))
        if (e.path().filename() != "BG_Choose_Bunch_1_1-ipad.jpg")
            fs::create_symlink(e.path(), pack / e.path().filename());
    engine::assets::setRoot(pack.string());

    RunnerOptions o;
    o.window = {kWidth, kHeight};
    o.seedGiven = true;
    o.clockGiven = true;
    o.storePath = (dir_ / "settings").string();
    o.frames = 600;
    o.recordPath = (dir_ / "session.replay").string();
    o.tracePath = (dir_ / "session.trace").string();
    engine::Ticks now;
    int calls = 0;
    engine::sdl::RealClock clock;
    clock.now = [&] {
        if (++calls == 30) {
            for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                SDL_Event e{};
                e.type = type;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = 440;  // Play
                e.button.y = 282;
                SDL_PushEvent(&e);
            }
        }
        return now;
    };
    clock.sleepUntil = [&](engine::Ticks until) { now = std::max(now, until); };
    ::testing::internal::CaptureStderr();
    const int status = runDesktopGame(o, std::chrono::steady_clock::now(), clock);
    const std::string said = ::testing::internal::GetCapturedStderr();
    engine::assets::setRoot(GELARION_ASSET_DIR);
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("BG_Choose_Bunch_1_1-ipad.jpg"), std::string::npos) << said;
    EXPECT_NE(said.find("the replay so far is in " + *o.recordPath), std::string::npos) << said;

    const std::string trace = readFile(dir_ / "session.trace");
    const std::string replay = readFile(dir_ / "session.replay");
    ASSERT_GE(replay.size(), 4u);
    EXPECT_EQ(replay.substr(replay.size() - 4), "end\n");
    engine::assets::setRoot(pack.string());
    std::ostringstream out, errors;
    EXPECT_EQ(runReplay(*o.recordPath, RunnerOptions{}, out, errors), 3) << errors.str();
    engine::assets::setRoot(GELARION_ASSET_DIR);
    // The same lines up to the error, which the runner then names.
    ASSERT_GE(out.str().size(), trace.size());
    EXPECT_EQ(out.str().substr(0, trace.size()), trace);
    EXPECT_NE(out.str().find("error: ", trace.size()), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Once, ReplayOnFatalError, ::testing::Values(7u));

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
