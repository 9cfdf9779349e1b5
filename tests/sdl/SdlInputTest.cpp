// Mouse and finger events to one pointer: the left button, or the first finger, nothing else.
#include <gtest/gtest.h>

#include "engine/sdl/SdlInput.h"

using namespace engine;

namespace {

// Finger positions are multiplied by this size, so a touch at (0.5, 0.25) is expected at (512,
// 192).
constexpr Size kView{1024, 768};

// With `which` left at 0 the event counts as a real mouse; SDL_TOUCH_MOUSEID marks one that SDL
// made from a touch. SDL_Event is a union, so `type` must name the member that is filled in.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Unlike mouse events, x and y here are fractions of the window from 0 to 1. The touch device is
// the same throughout, so only `id` tells two fingers apart.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// `phase` and `at` are compared only when `gives` is true.
struct Step {
    SDL_Event event;
    bool gives;
    TouchPhase phase = TouchPhase::Began;
    Vec2 at;
};

// An event that makes no pointer event.
Step nothing(const SDL_Event& e) {
    return {e, false, TouchPhase::Began, {}};
}

// One tracker runs through the whole list, so each step is judged in the state left by the steps
// before it, and their order matters. A mismatch in ASSERT_EQ leaves the function, since later
// steps would start from the wrong state.
void play(const std::vector<Step>& steps) {
    sdl::PointerTracker tracker;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Adds the step's index to a failure message; otherwise all steps would report the same
        // line.
        SCOPED_TRACE(i);
        auto got = tracker.translate(steps[i].event, kView);
        ASSERT_EQ(got.has_value(), steps[i].gives);
        if (!got) continue;
        EXPECT_EQ(got->phase, steps[i].phase);
        EXPECT_EQ(got->view, steps[i].at);
    }
}

// The right button is tried both before the press and during the drag: its release must not end a
// drag that the left button began.
TEST(SdlInputTest, LeftMouseButtonIsThePointer) {
    play({
        nothing(mouseMotion(5, 5)),  // hovering is nothing
        nothing(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT)),
        {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), true, TouchPhase::Began, {10, 20}},
        {mouseMotion(15, 25), true, TouchPhase::Moved, {15, 25}},
        nothing(mouseButton(SDL_MOUSEBUTTONUP, 10, 20, SDL_BUTTON_RIGHT)),
        {mouseButton(SDL_MOUSEBUTTONUP, 16, 26), true, TouchPhase::Ended, {16, 26}},
        nothing(mouseMotion(30, 30)),
    });
}

// Finger 7 holds the pointer until it lifts. Finger 8 went down meanwhile and gave nothing, so it
// needs a new press to become the pointer; its (0, 1) then maps to (0, 768).
TEST(SdlInputTest, FirstFingerOnlyAndNoMouseEchoOfTouches) {
    play({
        {finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), true, TouchPhase::Began, {512, 192}},
        // SDL echoes the touch as a mouse press: the finger already speaks for it.
        nothing(mouseButton(SDL_MOUSEBUTTONDOWN, 512, 192, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)),
        nothing(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)),  // a second finger
        nothing(finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f)),
        {finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f), true, TouchPhase::Moved, {768, 384}},
        nothing(mouseButton(SDL_MOUSEBUTTONDOWN, 3, 3)),  // the mouse waits its turn
        nothing(finger(SDL_FINGERUP, 8, 0.2f, 0.2f)),
        {finger(SDL_FINGERUP, 7, 0.75f, 0.5f), true, TouchPhase::Ended, {768, 384}},
        {finger(SDL_FINGERDOWN, 8, 0, 1), true, TouchPhase::Began, {0, 768}},
    });
}

}  // namespace
