// Mouse and finger events to pointer phases, and the choice of who gets each press.
#include "engine/sdl/SdlInput.h"

namespace engine::sdl {

// Feeds one SDL event through a small state machine. source_ names the device that holds the
// pointer, and a press from any other is dropped until that one lets go, so a Began is followed by
// Moved events and an Ended from the same source and never by a second Began.
std::optional<PointerEvent> PointerTracker::translate(const SDL_Event& e, Size view) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; the finger events speak for them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                source_ != Source::None)
                return std::nullopt;
            source_ = Source::Mouse;
            return PointerEvent{TouchPhase::Began,
                                {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}};
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse)
                return std::nullopt;
            return PointerEvent{TouchPhase::Moved,
                                {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}};
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                source_ != Source::Mouse)
                return std::nullopt;
            source_ = Source::None;
            return PointerEvent{TouchPhase::Ended,
                                {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}};
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = e.tfinger;
            // Scaled up to view points: a finger at 0.5, 0.25 in a 1024 x 768 view lands at 512,
            // 192.
            Vec2 at{f.x * view.width, f.y * view.height};
            if (e.type == SDL_FINGERDOWN) {
                if (source_ != Source::None) return std::nullopt;  // first finger only
                source_ = Source::Finger;
                device_ = f.touchId;
                finger_ = f.fingerId;
                return PointerEvent{TouchPhase::Began, at};
            }
            // A second finger moving or lifting must neither drag the pointer nor end the press,
            // so both ids have to match the ones kept at the start.
            if (source_ != Source::Finger || f.touchId != device_ || f.fingerId != finger_)
                return std::nullopt;
            if (e.type == SDL_FINGERMOTION) return PointerEvent{TouchPhase::Moved, at};
            source_ = Source::None;
            return PointerEvent{TouchPhase::Ended, at};
        }
        default:
            return std::nullopt;
    }
}

// The owner is chosen once, at Began, and later phases follow it without asking the overlay again.
// A card that runs out under the finger therefore still gets the release, and the game doesn't.
std::optional<PointerEvent> TouchRouter::route(const PointerEvent& e, Size view, Overlay& overlay) {
    if (e.phase == TouchPhase::Began)
        owner_ = overlay.wantsPress(e.view, view) ? Owner::Overlay : Owner::Game;
    // Copied before Ended clears owner_; read afterwards, the release would reach nobody.
    const Owner owner = owner_;
    if (e.phase == TouchPhase::Ended) owner_ = Owner::None;
    if (owner == Owner::Overlay) overlay.pointer(e.phase, e.view, view);
    if (owner == Owner::Game) return e;
    return std::nullopt;
}

}  // namespace engine::sdl
